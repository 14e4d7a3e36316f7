load scripts."/common.gp"
set title "Wet output against input level (noise, default settings, WET 0.35, DRY 0)" font ",14"
set xlabel "input level (dBFS RMS)"
set ylabel "wet output (dBFS RMS)"
set xrange [-100:0]
set yrange [-130:0]
set xtics 10
set key bottom right
set label 1 "a line that stops: exact silence below that input" at -98,-124 left font ",10" tc rgb "#555555"
colours = clean." ".cold." ".sunny." ".cassette
names = "\"Clean 48k\" \"Cold Digital\" \"Sunny Tape\" \"Scorched Cassette\""
plot for [c = 0:3] data."/level-floor.dat" using 1:(column(2 + 2 * c)) with linespoints pt 7 ps 0.5 \
         lc rgb word(colours, c + 1) dt 1 title word(names, c + 1)." GAIN 0.2", \
     for [c = 0:3] data."/level-floor.dat" using 1:(column(3 + 2 * c)) with linespoints pt 6 ps 0.5 \
         lc rgb word(colours, c + 1) dt 2 title word(names, c + 1)." GAIN 1"
