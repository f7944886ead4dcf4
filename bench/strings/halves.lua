-- SPDX-License-Identifier: GPL-3.0-or-later
-- The same halving recursion with Lua's .. operator.
local function build(c)
  if c == 1 then return "abcdefghij" end
  local h = math.floor(c / 2)
  return build(h) .. build(c - h)
end
local n
for _ = 1, REPEAT do n = #build(100000) end
print(n)
