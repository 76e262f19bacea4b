# Prints FILE:LINE for every function of a clang-formatted C++ file whose body (the lines
# between its braces at the start of a line) runs over kMostLines; exits 1 when there is any.
# Run by scripts/lint.sh on the Linux backend, whose functions stay that short.
BEGIN { kMostLines = 15 }
FNR == 1 { head = 0; start = 0 }
start && /^\}/ {
  if (FNR - start - 1 > kMostLines) {
    print FILENAME ":" head ": a function of " FNR - start - 1 " lines, over " kMostLines
    bad = 1
  }
  start = 0
  next
}
!start && /^[A-Za-z_][^;]*\(/ && !/^(namespace|struct|class|enum|extern|#)/ { head = FNR }
!start && (/;$/ || /\}$/ || /^(namespace|struct|class|enum|extern)/) { head = 0 }
!start && head && /\{$/ { start = FNR; next }
END { exit bad }
