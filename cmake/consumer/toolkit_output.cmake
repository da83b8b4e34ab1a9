# What toolkit.cpp prints when the static toolkit is whole (a line end may be
# CR LF under wine); the consumer and the library's own test both check it.
set(IC_TOOLKIT_OUTPUT
  "^HELLO, 5\r?\n\\\\s at 3\r?\nLu holds A: yes, Latn holds A: yes\r?\n35 modules\r?\n$")
