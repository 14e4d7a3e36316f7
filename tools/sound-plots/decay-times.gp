load scripts."/common.gp"
set multiplot layout 1,3 title "Decay time (RT60) against DECAY, for four SIZE settings, at three sample rates" font ",14"
set xrange [0:1]
set yrange [0:8]
set xtics 0.2
set xlabel "DECAY"
set key top left
# DECAY's top tenth rings exactly as 0.9 does.
set object 1 rect from 0.9, graph 0 to 1, graph 1 fc rgb "#eeeeee" fs solid noborder behind
set label 1 "as 0.9" at 0.95, 0.3 center font ",10" tc rgb "#777777"
rates = "44.1 48 96"
do for [i = 0:2] {
    set title word(rates, i + 1)." kHz"
    set ylabel (i == 0 ? "RT60 (seconds)" : "")
    if (i > 0) { unset key }
    plot for [s = 2:5] data."/decay-times.dat" index i using 1:s with linespoints pt 7 ps 0.6 \
        title "SIZE ".word("0.25 0.5 0.75 1", s - 1)
}
unset multiplot
