load scripts."/common.gp"
set title "Tail level after the input stops (noise, Cold Digital, WET 1, DRY 0)" font ",14"
set xlabel "seconds after the input stops (freeze engaged at 0)"
set ylabel "wet level (dBFS RMS, 50 ms)"
set xrange [0:8]
set yrange [-100:-20]
set key top right
set label 1 "a line that stops: the tail is cut to exact silence" at 0.2,-96 left font ",10" tc rgb "#555555"
plot data."/freeze.dat" using 1:2 with lines lc rgb "#999999" lw 2 dt 3 title "freeze off", \
     data."/freeze.dat" using 1:3 with lines lc rgb "#222222" lw 2 title "freeze on, TONE 0.45 (default)", \
     data."/freeze.dat" using 1:4 with lines lc rgb clean lw 2 title "freeze on, TONE 1", \
     data."/freeze.dat" using 1:5 with lines lc rgb cassette lw 2 dt 2 title "freeze on, TONE 0.45, at 96 kHz"
