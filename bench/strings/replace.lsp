# Replacing the 15,625 hits of "needle" in 1,000,000 bytes by "NEEDLE!" with what the library has
# today: the hits are found as in search.lsp, the text between them is cut out with str-substring,
# and the pieces are joined pairwise, pass after pass, so that no string is copied more than about
# twenty times (str-cat onto one growing string would copy the text once per piece).
(prog (text len k n start piece at pos last pieces)
  (define 'bench-rep '(lambda (s c)
    (if (eq c 1) s (str-cat (bench-rep s (divide c 2)) (bench-rep s (minus c (divide c 2)))))))
  # One pass over a list of strings joins its neighbours and gives the list reversed; rev tells
  # whether the list it is given is reversed already, so that each pair is joined in text order.
  (define 'bench-pass '(lambda (l rev)
    (prog (acc)
      (while l
        (if (cdr l)
            (progn
              (setq acc (cons (if rev (str-cat (car (cdr l)) (car l)) (str-cat (car l) (car (cdr l)))) acc))
              (setq l (cdr (cdr l))))
            (progn (setq acc (cons (car l) acc)) (setq l nil))))
      acc)))
  (define 'bench-join '(lambda (l rev)
    (prog ()
      (while (cdr l) (setq l (bench-pass l rev)) (setq rev (not rev)))
      (car l))))
  (setq text (bench-rep "abcdefghijklmnopqrstuvwxyz0123456789ABCDEFGHIJKLMNOPQRSTUVneedle" 15625))
  (setq len (str-length text))
  (setq k 0)
  (while (lessp k REPEAT)
    (setq pieces nil)
    (setq last 0)
    (setq start 0)
    (while (lessp start len)
      (setq piece (str-substring text start 1029))
      (setq at 0)
      (while (and (lessp at 1024) (setq pos (str-pos (str-substring piece at -1) "needle")))
        (setq at (plus at pos))
        (if (lessp at 1024)
            (progn
              (setq pieces (cons "NEEDLE!" (cons (str-substring text last (minus (plus start at) last)) pieces)))
              (setq last (plus (plus start at) 6)))
            nil)
        (setq at (plus at 1)))
      (setq start (plus start 1024)))
    (setq pieces (cons (str-substring text last -1) pieces))
    # pieces holds the text backwards: joined as a reversed list
    (setq n (str-length (bench-join pieces t)))
    (setq k (plus k 1)))
  n)
