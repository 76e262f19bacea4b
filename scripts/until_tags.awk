# Prints FILE:LINE for every workaround tag ("// SDL: ...", "// Wine: ...", "# Wine: ...")
# whose comment block (the tag's line and the comment lines that follow it) holds no
# "Until: <the condition>" trailer; exits 1 when there is any. Run by scripts/lint.sh.
function close_block() {
  if (open && !until) { print FILENAME ":" line ": workaround tag without \"Until: \""; bad = 1 }
  open = 0
}
FNR == 1 { close_block() }
{
  comment = $0 ~ /^[ \t]*(\/\/|#)/
  tag = $0 ~ /(\/\/|#) (SDL|Wine): /
  if (open && (!comment || tag)) close_block()
  if (tag) { open = 1; until = 0; line = FNR }
  if (open && $0 ~ /Until: /) until = 1
}
END { close_block(); exit bad }
