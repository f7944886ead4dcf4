(a . b) # comment
