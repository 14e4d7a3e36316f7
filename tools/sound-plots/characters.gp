load scripts."/common.gp"
set terminal pngcairo size 960,880 enhanced font "Liberation Sans,11" linewidth 1.2
set output plot
set multiplot layout 4,2 title "The four characters on the same 1 kHz sine (wet signal; SIZE 0.5, DECAY 0.5, GAIN 0.5)" font ",14"
colours = clean." ".cold." ".sunny." ".cassette
names = "\"Clean 48k\" \"Cold Digital\" \"Sunny Tape\" \"Scorched Cassette\""
unset key
do for [c = 1:4] {
    set title word(names, c)
    set logscale x
    set xrange [20:24000]
    set yrange [-140:0]
    set xtics ("20" 20, "100" 100, "1k" 1000, "10k" 10000)
    set ytics 40
    set xlabel (c == 4 ? "frequency (Hz)" : "")
    set ylabel "dB"
    plot data."/character-spectra.dat" using 1:(column(c + 1)) with lines lc rgb word(colours, c)

    unset logscale x
    set xrange [0:3]
    set yrange [*:*]
    set xtics 0.5
    set ytics autofreq
    set xlabel (c == 4 ? "milliseconds" : "")
    set ylabel ""
    plot data."/character-waveforms.dat" using 1:(column(c + 1)) with steps lc rgb word(colours, c)
}
unset multiplot
