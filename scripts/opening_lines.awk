# Prints FILE:1 for every C or C++ file whose opening (the "//" lines or "/* */" block before its
# first other line) runs over kMostLines; exits 1 when there is any. Run by scripts/lint.sh: a
# file opens with two or three lines saying what it holds.
BEGIN { kMostLines = 3 }
function close_opening() {
  if (lines > kMostLines) {
    print name ":1: an opening of " lines " comment lines, over " kMostLines
    bad = 1
  }
  opening = 0
}
FNR == 1 {
  if (opening) close_opening()
  opening = 1; lines = 0; block = 0; name = FILENAME
}
opening && (block || /^[ \t]*\/[\/*]/) {
  ++lines
  if (block || /^[ \t]*\/\*/) block = !/\*\//
  next
}
opening { close_opening() }
END { if (opening) close_opening(); exit bad }
