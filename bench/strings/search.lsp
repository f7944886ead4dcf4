# Counting the 15,625 hits of "needle" in 1,000,000 bytes with what the library has today: str-pos
# finds only the first hit, so the text is cut into pieces of 1,024 bytes (and the needle's length
# less one, so that a hit that starts in a piece is whole in it) and each piece is searched from
# after each hit in a copy of its rest.
(prog (text len k n total start piece at pos)
  (define 'bench-rep '(lambda (s c)
    (if (eq c 1) s (str-cat (bench-rep s (divide c 2)) (bench-rep s (minus c (divide c 2)))))))
  (setq text (bench-rep "abcdefghijklmnopqrstuvwxyz0123456789ABCDEFGHIJKLMNOPQRSTUVneedle" 15625))
  (setq len (str-length text))
  (setq k 0)
  (while (lessp k REPEAT)
    (setq total 0)
    (setq start 0)
    (while (lessp start len)
      (setq piece (str-substring text start 1029))
      (setq at 0)
      (while (and (lessp at 1024) (setq pos (str-pos (str-substring piece at -1) "needle")))
        (setq at (plus at pos))
        (if (lessp at 1024) (setq total (plus total 1)) nil)
        (setq at (plus at 1)))
      (setq start (plus start 1024)))
    (setq n total)
    (setq k (plus k 1)))
  n)
