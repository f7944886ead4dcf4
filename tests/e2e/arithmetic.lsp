# Library and core forms through a batch run: prints, then the value.
(progn
  (print (plus 1 2) (square 7) (divide -7 2) (modulo -7 2))
  (print (str-cat "Wo" "x") (str-length "abc") (number-to-str 42))
  (if (lessp "ab" "abc") "ordered" "not ordered"))
