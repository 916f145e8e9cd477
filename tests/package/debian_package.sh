#!/usr/bin/env bash
# The Debian package CPack builds from this build folder: unpacked into a scratch root, its
# programs run from there on the data they carry, and its desktop files validate.
set -euo pipefail
build="${1:?the build folder}"
for tool in cpack dpkg-deb dpkg-shlibdeps; do
    if ! command -v "$tool" >/dev/null; then
        echo "skipped: $tool is not installed"
        exit 77
    fi
done
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
(cd "$build" && cpack -G DEB -B "$work/out" >"$work/cpack.log" 2>&1) || {
    cat "$work/cpack.log"
    exit 1
}
deb="$(ls "$work"/out/*.deb)"
info="$(dpkg-deb -I "$deb")"
grep -q 'Depends:.*libqt6widgets6' <<<"$info" || {
    echo "FAIL: the package does not depend on the Qt libraries it links"
    exit 1
}
root="$work/root"
dpkg-deb -x "$deb" "$root"
usr="$root/usr"

export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
"$usr/bin/qla" --data "$usr/share/quellora/data" info >"$work/info.txt"
grep -q '^CDP.MED' "$work/info.txt" || {
    echo "FAIL: qla from the package cannot read its data"
    cat "$work/info.txt"
    exit 1
}
# Found beside bin/ without any setting, as on a machine where it was just installed.
QT_QPA_PLATFORM=offscreen "$usr/bin/quellora" --screenshot "$work/shot.png" 2>/dev/null
[[ -s "$work/shot.png" ]] || {
    echo "FAIL: the packaged program did not start"
    exit 1
}
grep -q "$usr/share/quellora/data/" "$XDG_CONFIG_HOME/Veltrane/Quellora 4.5.ini" || {
    echo "FAIL: the packaged program did not find its own data folder"
    exit 1
}

if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$usr/share/applications/com.veltrane.quellora.desktop"
fi
if command -v appstreamcli >/dev/null; then
    appstreamcli validate --no-net "$usr/share/metainfo/com.veltrane.quellora.metainfo.xml"
fi
if command -v update-mime-database >/dev/null; then
    mime="$work/mime"
    mkdir -p "$mime/packages"
    cp "$usr/share/mime/packages/com.veltrane.quellora.xml" "$mime/packages/"
    update-mime-database "$mime"
    grep -q 'application/x-quellora-mydrugs:\*\.qla' "$mime/globs2" || {
        echo "FAIL: .QLA is not in the compiled file types"
        exit 1
    }
fi
for size in 16 24 32 48 64 128 256; do
    [[ -f "$usr/share/icons/hicolor/${size}x${size}/mimetypes/application-x-quellora-mydrugs.png" ]]
done
echo "package $(basename "$deb") unpacks, runs and validates"
