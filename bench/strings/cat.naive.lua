-- SPDX-License-Identifier: GPL-3.0-or-later
-- The naive loop: s = s .. piece, 100,000 times.
local n
for _ = 1, REPEAT do
  local s = ""
  for _ = 1, 100000 do s = s .. "abcdefghij" end
  n = #s
end
print(n)
