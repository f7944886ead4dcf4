-- SPDX-License-Identifier: GPL-3.0-or-later
-- The same 1,000,000-byte string through table.concat, as a Lua programmer builds it.
local n
for _ = 1, REPEAT do
  local t = {}
  for i = 1, 100000 do t[i] = "abcdefghij" end
  n = #table.concat(t)
end
print(n)
