# Příklad start-up skriptu editoru Wox.
#
# Wox spouští vždy ~/.config/wox/autoload.lsp (přesněji
# $XDG_CONFIG_HOME/wox/autoload.lsp), po něm autoload.lsp z aktuální složky,
# ten ale jen tehdy, když mu důvěřujete (wox --trust autoload.lsp).
# Zkopírujte tento soubor do ~/.config/wox a upravte ho:
#   mkdir -p ~/.config/wox && cp /usr/share/wox/autoload.lsp ~/.config/wox/
#
# Čte se jen první výraz souboru, proto je vše zabaleno do jednoho progn.
# Nastavení uložená tlačítkem OK dialogu Nastavení platí už před tímto skriptem;
# co skript změní funkcí app-set-options, platí jen do konce běhu.
(progn
  # Vlastní funkce: (square 7) dá 49.
  (define 'square '(lambda (x) (times x x)))

  # Háček volaný po otevření každého souboru. Zvýrazňovač podle přípony
  # je už zvolen; háček ho může změnit, např. (editor-set-highlighter "lisp").
  (setq editor-on-open-file '(print 'otevreno))

  # Šířka tabulátoru 2 jen pro tento běh (pátý prvek seznamu nastavení):
  # (app-set-options (cons (car (app-get-options)) ... ))

  # Hodnota posledního výrazu se nikde nezobrazí.
  t)
