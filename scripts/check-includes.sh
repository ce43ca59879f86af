#!/usr/bin/env bash
# What may include what among the program's folders (docs/architecture.md), checked
# over the #include "..." lines:
#   archive   nothing of the program
#   common    archive
#   platform  archive, common
#   widgets   archive, common, platform
#   a screen folder (access, shell, clients, validators, appointments, agenda):
#             archive, common, platform, widgets and itself; another subsystem only
#             through platform/Navigation.h, never app/
#   app       everything
# and the core library (QtCore only) reaches no widget or GUI header, however deep.
#
# Usage: check-includes.sh SRC_DIR [CORE_SOURCES_FILE]
# CORE_SOURCES_FILE lists the core library's sources, one path a line (CMake writes it).
set -u
src=${1:?source folder}
core_list=${2:-}
fail=0

violation() {
    echo "include rule: $1"
    fail=1
}

allowed_for() {
    case $1 in
    archive) echo "archive" ;;
    common) echo "archive common" ;;
    platform) echo "archive common platform" ;;
    widgets) echo "archive common platform widgets" ;;
    app) echo "*" ;;
    *) echo "archive common platform widgets $1" ;;
    esac
}

# The report moved from common/ to widgets/; these two headers forward to it for the
# screens written before the move, and go once those include widgets/ directly.
forwarders=" common/Report.h common/ListReport.h "

program_includes() {
    sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$1"
}

while IFS= read -r file; do
    rel=${file#"$src"/}
    folder=${rel%%/*}
    allowed=$(allowed_for "$folder")
    [ "$allowed" = "*" ] && continue
    while IFS= read -r inc; do
        target=${inc%%/*}
        [ "$target" = "$inc" ] && continue       # same folder or generated (InstallSettings.h)
        [ -d "$src/$target" ] || continue        # not one of the program's folders
        case " $allowed " in *" $target "*) continue ;; esac
        if [ "$target" = widgets ] && [[ $forwarders == *" $rel "* ]]; then
            continue
        fi
        violation "$rel includes \"$inc\" ($folder may include only: $allowed)"
    done < <(program_includes "$file")
done < <(find "$src" \( -name '*.h' -o -name '*.cpp' \) | sort)

gui_header='^[[:space:]]*#[[:space:]]*include[[:space:]]*<(Qt(Gui|Widgets|Svg|SvgWidgets|PrintSupport|Multimedia)/|Q(Widget|Dialog|Label|LineEdit|PushButton|Application|GuiApplication|Painter|Printer|PrintDialog|Font|FontMetrics|FontMetricsF|Color|Pixmap|Image|Icon|ListView|TableView|AbstractItemView|SvgWidget|SvgRenderer|MediaPlayer|AudioOutput|PageLayout|PageSize|PagedPaintDevice|KeyEvent|MouseEvent|MessageBox|FileDialog|DesktopServices)>)'

if [ -n "$core_list" ]; then
    declare -A seen=()
    queue=()
    while IFS= read -r source; do
        [ -n "$source" ] || continue
        queue+=("$source")
    done < "$core_list"
    while [ ${#queue[@]} -gt 0 ]; do
        file=${queue[0]}
        queue=("${queue[@]:1}")
        [ -n "${seen[$file]:-}" ] && continue
        seen[$file]=1
        rel=${file#"$src"/}
        case $rel in
        widgets/* | app/*) violation "the core library reaches $rel" ;;
        esac
        if grep -Eq "$gui_header" "$file"; then
            violation "the core library reaches $rel, which includes a GUI header: $(grep -Eo "$gui_header" "$file" | head -1 | sed 's/^[[:space:]]*//')"
        fi
        while IFS= read -r inc; do
            [ -f "$src/$inc" ] && queue+=("$src/$inc")
            [ -f "$(dirname "$file")/$inc" ] && queue+=("$(cd "$(dirname "$file")" && pwd)/$inc")
        done < <(program_includes "$file")
    done
fi

[ $fail -eq 0 ] && echo "include rules hold"
exit $fail
