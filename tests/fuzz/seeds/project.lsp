(((("k" 1) ("name" "x")))
 (folder "root" nil))
