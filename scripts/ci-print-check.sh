#!/bin/bash
# Prints a reading on a real print server and reads the paper back.
#
# Starts a private CUPS daemon of its own (own configuration, spool and socket under a
# temporary folder; the system's CUPS setup is not touched) with a CUPS-PDF queue as the default
# printer, prints a fixed Zodiac reading through the program's default-printer path
# (tests/printing/print_check), waits for the PDF that CUPS-PDF writes, and compares its text
# (pdftotext) and page count with the words the program printed. Everything it started or wrote is
# removed at the end.
#
#   scripts/ci-print-check.sh [BUILD_DIR] [--keep DIR]
#
# BUILD_DIR defaults to ./build. --keep copies the printed PDF and a PNG of each page to DIR.
# Needs root and the packages cups, printer-driver-cups-pdf and poppler-utils.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build
keep=""
while [ $# -gt 0 ]; do
    case $1 in
    --keep)
        [ $# -ge 2 ] || { echo "ci-print-check: --keep needs a folder" >&2; exit 2; }
        keep=$2
        shift 2
        ;;
    *) build=$1; shift ;;
    esac
done

say() { echo "ci-print-check: $*" >&2; }
die() { say "$*"; exit 1; }

driver=$build/tests/printing/print_check
[ -x "$driver" ] || die "$driver is not built"
[ "$(id -u)" = 0 ] || die "must run as root (CUPS backends and cupsd)"
for tool in cupsd lpadmin lpstat pdftotext pdfinfo pdftoppm; do
    command -v "$tool" >/dev/null || die "$tool is missing"
done
[ -x /usr/lib/cups/backend/cups-pdf ] || die "the cups-pdf backend is missing (printer-driver-cups-pdf)"

# CUPS-PDF writes into the submitting user's folder, as its configuration says.
out_pattern=$(sed -n 's/^Out[[:space:]]\+//p' /etc/cups/cups-pdf.conf 2>/dev/null | tail -n 1)
out_dir=${out_pattern:-'${HOME}/PDF'}
out_dir=${out_dir//'${HOME}'/$(getent passwd "$(id -un)" | cut -d: -f6)}
out_dir=${out_dir//'${USER}'/$(id -un)}
out_dir_existed=no
[ -d "$out_dir" ] && out_dir_existed=yes
# CUPS-PDF keeps a log per queue; ours goes again unless it was there before.
backend_log=/var/log/cups/cups-pdf-PDF_log
backend_log_existed=no
[ -e "$backend_log" ] && backend_log_existed=yes

work=$(mktemp -d /tmp/sorel-print-check.XXXXXX)
chmod 755 "$work"
cupsd_pid=""
printed_pdf=""

cleanup() {
    local status=$?
    if [ -n "$cupsd_pid" ] && kill -0 "$cupsd_pid" 2>/dev/null; then
        kill "$cupsd_pid"
        wait "$cupsd_pid" 2>/dev/null || true
    fi
    [ -n "$printed_pdf" ] && rm -f "$printed_pdf"
    if [ "$out_dir_existed" = no ] && [ -d "$out_dir" ]; then
        rmdir "$out_dir" 2>/dev/null || true
    fi
    [ "$backend_log_existed" = no ] && rm -f "$backend_log"
    rm -rf "$work"
    exit $status
}
trap cleanup EXIT
trap 'exit 1' INT TERM

mkdir -p "$work"/{etc/ppd,etc/ssl,spool/tmp,cache,state,log}
socket=$work/cups.sock

cat >"$work/etc/cups-files.conf" <<EOF
ServerRoot $work/etc
RequestRoot $work/spool
TempDir $work/spool/tmp
CacheDir $work/cache
StateDir $work/state
ErrorLog $work/log/error_log
AccessLog $work/log/access_log
PageLog $work/log/page_log
ServerBin /usr/lib/cups
DataDir /usr/share/cups
FileDevice No
Sandboxing Relaxed
EOF
cat >"$work/etc/cupsd.conf" <<EOF
Listen $socket
LogLevel info
Browsing No
WebInterface No
DefaultAuthType None
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
EOF

export CUPS_SERVER=$socket
cupsd -f -c "$work/etc/cupsd.conf" -s "$work/etc/cups-files.conf" &
cupsd_pid=$!
for _ in $(seq 50); do
    [ -S "$socket" ] && lpstat -r >/dev/null 2>&1 && break
    kill -0 "$cupsd_pid" 2>/dev/null || die "cupsd did not start: $(cat "$work/log/error_log" 2>/dev/null)"
    sleep 0.2
done
lpstat -r >/dev/null 2>&1 || die "cupsd does not answer on $socket"

# The CUPS-PDF model with options (its output files carry the job number); PDF pages are turned
# into PostScript for it with pdftocairo, which keeps the text readable.
model=$(lpinfo -m 2>/dev/null | awk '/CUPS-PDF_opt\.ppd/ {print $1; exit}')
if [ -n "$model" ]; then
    lpadmin -p PDF -v cups-pdf:/ -E -m "$model"
else
    lpadmin -p PDF -v cups-pdf:/ -E -P /usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd
fi
lpadmin -p PDF -o pdftops-renderer-default=pdftocairo -o LogType=1
lpadmin -d PDF
[ "$(lpstat -d)" = "system default destination: PDF" ] || die "PDF is not the default: $(lpstat -d)"

touch "$work/start"
sleep 1 # file times have whole seconds on some file systems
status=0
"$driver" --spread 6 --deck 22 --expect "$work/expected.txt" || status=$?
[ $status = 0 ] || die "print_check could not print (exit $status)"

# Wait for the job to leave the queue and for its PDF to appear.
for _ in $(seq 120); do
    # The folder appears only with the first PDF: until then find fails, which is no error here.
    printed_pdf=$(find "$out_dir" -maxdepth 1 -name '*.pdf' -newer "$work/start" 2>/dev/null |
        head -n 1 || true)
    [ -n "$printed_pdf" ] && [ -z "$(lpstat -o PDF 2>/dev/null)" ] && break
    sleep 0.5
done
if [ -z "$printed_pdf" ]; then
    lpstat -W all -l -o PDF >&2 || true
    tail -n 30 "$work/log/error_log" >&2 || true
    die "no PDF appeared in $out_dir"
fi
say "printed to $printed_pdf"

# Per page, the words in reading order, line by line as they stand on the paper: one a line.
words() {
    awk 'BEGIN { RS = "\f" }
    {
        n = split($0, w, /[[:space:]]+/)
        text = ""
        for (i = 1; i <= n; ++i) if (w[i] != "") text = text w[i] "\n"
        if (text == "") next
        if (pages++) print "--- page ---"
        printf "%s", text
    }'
}
pdftotext -layout "$printed_pdf" - | words >"$work/paper.txt"
words <"$work/expected.txt" >"$work/sent.txt"

expected_pages=$(($(tr -cd '\f' <"$work/expected.txt" | wc -c) + 1))
pages=$(pdfinfo "$printed_pdf" | awk '/^Pages:/ {print $2}')
[ "$pages" = "$expected_pages" ] || die "the paper has $pages pages, the reading $expected_pages"
[ "$expected_pages" = 5 ] || die "a Zodiac reading must take 5 pages, not $expected_pages"
if ! diff -u "$work/sent.txt" "$work/paper.txt" >"$work/diff.txt"; then
    cat "$work/diff.txt" >&2
    die "the paper differs from the reading printed"
fi

if [ -n "$keep" ]; then
    mkdir -p "$keep"
    cp "$printed_pdf" "$keep/reading.pdf"
    pdftoppm -png -r 60 "$printed_pdf" "$keep/page"
    say "kept the PDF and its pages in $keep"
fi
say "ok: $pages pages, $(wc -l <"$work/paper.txt") words read back"

# A queue that turns jobs away, then no printer at all: the print must fail, not vanish.
cupsreject PDF
status=0
"$driver" --spread 6 --deck 22 || status=$?
[ $status = 1 ] || die "a print to a queue that rejects jobs did not fail (exit $status)"
lpadmin -x PDF
status=0
"$driver" --spread 6 --deck 22 || status=$?
[ $status = 1 ] || die "a print with no printer did not fail (exit $status)"
say "ok: a rejecting queue and a missing printer both fail the print"
