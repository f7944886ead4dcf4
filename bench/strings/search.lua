-- SPDX-License-Identifier: GPL-3.0-or-later
-- string.find from a position, plain, until no hit is left.
local text = string.rep("abcdefghijklmnopqrstuvwxyz0123456789ABCDEFGHIJKLMNOPQRSTUVneedle", 15625)
local n
for _ = 1, REPEAT do
  local i, c = 1, 0
  while true do
    local s, e = string.find(text, "needle", i, true)
    if not s then break end
    c = c + 1
    i = e + 1
  end
  n = c
end
print(n)
