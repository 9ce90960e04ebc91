#!/bin/sh
# A Debian source package, unpacked with Debian's patches applied, for the libraries that the
# Windows and browser builds compile themselves (SDL 1.2, pugixml). The package comes from this
# machine's Debian deb entries turned into deb-src entries, in apt configuration of our own: the
# machine's sources and package lists stay as they are. The unpacked source is kept while its
# stamp (OUT/source.stamp) names the same package and this script is unchanged; OUT/source
# links to it.
# Usage: deb-source.sh PACKAGE OUT
set -eu

[ $# -eq 2 ] || { echo "usage: $0 PACKAGE OUT" >&2; exit 2; }
PACKAGE=$1
OUT=$(realpath -m "$2")
SCRIPT=$(realpath "$0")
mkdir -p "$OUT"

derive_sources() {
    apt_dir=$1
    mkdir -p "$apt_dir/sources.list.d" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
    : >"$apt_dir/sources.list"
    for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [ -f "$f" ] || continue
        sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$f" >>"$apt_dir/sources.list"
    done
    : >"$apt_dir/sources.list.d/derived.sources"
    for f in /etc/apt/sources.list.d/*.sources; do
        [ -f "$f" ] || continue
        # One stanza per record; stanzas switched off or without plain deb are left out.
        awk 'BEGIN { RS = ""; ORS = "\n\n"; FS = "\n" }
             {
                 keep = 0; out = ""
                 for (i = 1; i <= NF; i++) {
                     line = $i
                     if (line ~ /^Enabled:[[:space:]]*no/) { keep = 0; break }
                     if (line ~ /^Types:/) {
                         if (line !~ /[[:space:]]deb([[:space:]]|$)/) { keep = 0; break }
                         line = "Types: deb-src"; keep = 1
                     }
                     out = out line "\n"
                 }
                 if (keep) { sub(/\n$/, "", out); print out }
             }' "$f" >>"$apt_dir/sources.list.d/derived.sources"
    done
    if ! grep -q . "$apt_dir/sources.list" "$apt_dir/sources.list.d/derived.sources"; then
        echo "deb-source: no Debian deb entry in /etc/apt to derive a deb-src entry from" >&2
        exit 1
    fi
}

fetch_source() {
    apt_dir="$OUT/apt"
    rm -rf "$apt_dir" "$OUT/src" "$OUT/src.partial" "$OUT/source" "$OUT/source.stamp"
    derive_sources "$apt_dir"
    set -- -o Dir::Etc::sourcelist="$apt_dir/sources.list" \
        -o Dir::Etc::sourceparts="$apt_dir/sources.list.d" \
        -o Dir::State::lists="$apt_dir/lists" -o Dir::Cache="$apt_dir/cache" \
        -o Dir::Cache::pkgcache= -o Dir::Cache::srcpkgcache=
    apt-get "$@" -qq update
    mkdir -p "$OUT/src.partial"
    # dpkg-source unpacks the orig tarball and applies Debian's patches.
    (cd "$OUT/src.partial" && apt-get "$@" -q source "$PACKAGE")
    mv "$OUT/src.partial" "$OUT/src"
}

key() {
    { echo "$PACKAGE"; cat "$SCRIPT" "$OUT"/src/"$PACKAGE"_*.dsc; } | sha256sum | cut -d' ' -f1
}

if [ -L "$OUT/source" ] && [ -d "$OUT/source" ] && ls "$OUT"/src/"$PACKAGE"_*.dsc >/dev/null 2>&1 &&
    [ "$(cat "$OUT/source.stamp" 2>/dev/null)" = "$(key)" ]; then
    exit 0
fi
fetch_source
DSC=$(ls "$OUT"/src/"$PACKAGE"_*.dsc | head -n 1)
UNPACKED=$(find "$OUT/src" -mindepth 1 -maxdepth 1 -type d | head -n 1)
[ -n "$UNPACKED" ] || { echo "deb-source: $DSC was not unpacked" >&2; exit 1; }
ln -sfn "src/$(basename "$UNPACKED")" "$OUT/source"
key >"$OUT/source.stamp"
echo "Debian's $PACKAGE $(sed -n 's/^Version: //p' "$DSC") unpacked into $OUT/source"
