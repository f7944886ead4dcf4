# A file that is not there: reported in the console and in a box (standard error); the script still runs.
(str-upper "ok")
