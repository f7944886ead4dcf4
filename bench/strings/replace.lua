-- SPDX-License-Identifier: GPL-3.0-or-later
-- gsub of every hit.
local text = string.rep("abcdefghijklmnopqrstuvwxyz0123456789ABCDEFGHIJKLMNOPQRSTUVneedle", 15625)
local n
for _ = 1, REPEAT do n = #(text:gsub("needle", "NEEDLE!")) end
print(n)
