# shellcheck shell=bash disable=SC2034,SC2154  # run.sh, lib.sh and app.sh define the shared names
# Under Wine in an English locale (ANSI code page 1252) the missing-sheet box still reads
# "Chyba načítania obrázka.": the program's Windows-1250 text must reach Windows as Unicode.
# Wine's own trace of its message boxes gives the text as shown.

readonly kSheetMessage="Chyba načítania obrázka."
readonly kEnglishLocale=en_US.UTF-8

# english_locale: sets app_env for kEnglishLocale, made in a private folder (LOCPATH) when the
# system has not got it.
english_locale() {
  app_env=(LANG="$kEnglishLocale")
  locale -a 2>/dev/null | grep -qix 'en_US.utf8' && return 0
  # localedef exits 1 on mere warnings; what counts is the locale it leaves.
  mkdir -p "$work/locale"
  [ -f "$work/locale/$kEnglishLocale/LC_CTYPE" ] ||
    timeout 60 localedef -i en_US -f UTF-8 "$work/locale/$kEnglishLocale" >/dev/null 2>&1
  [ -f "$work/locale/$kEnglishLocale/LC_CTYPE" ] || return 1
  app_env+=(LOCPATH="$work/locale")
}

english_locale_run() {  # FOLDER (not used: the program starts in an empty folder)
  local folder log=$work/msgbox.log shown
  if ! english_locale; then
    fail "English locale made" "localedef -i en_US -f UTF-8 failed (Debian's locales package)"
    app_env=()
    return
  fi
  app_env+=(WINEDEBUG=trace+msgbox)
  folder=$(sheet_folder english-locale)
  : >"$log"
  app_log=$log launch "$wide_display" "$folder"
  app_env=()
  answer_start "$wide_display" no || return
  boxes_in_turn "$wide_display" "in $kEnglishLocale without data/font.bmp" "$kBoxWait" \
    "data/font.bmp" ERROR
  finish "$kExitWait"
  shown=$(msgbox_texts "$log" | grep '^Chyba na' | head -n 1)
  check "in $kEnglishLocale the box reads \"$kSheetMessage\"" "Wine showed \"${shown:-no such box}\"" \
    [ "$shown" = "$kSheetMessage" ]
}

add_scenario english-locale wide wine english_locale_run
