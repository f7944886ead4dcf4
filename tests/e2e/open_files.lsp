# Files named after the script are open before it runs, and the open hook ran for each.
(print 'script)
