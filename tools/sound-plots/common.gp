# Settings every plot shares. The caller sets `data` (the data folder) and `plot`
# (the PNG to write).
set terminal pngcairo size 960,600 enhanced font "Liberation Sans,12" linewidth 1.5
set output plot
set grid lc rgb "#dddddd"
set key noopaque box lc rgb "#bbbbbb"
set border lc rgb "#444444"
set datafile missing "NaN"
# One colour per character, the same in every plot.
clean = "#1b7bbd"; cold = "#6b6b6b"; sunny = "#e08a00"; cassette = "#b3261e"
