# SPDX-License-Identifier: GPL-3.0-or-later
from shapes import area

print(area(2, 3))
