# Sourced by the tools/take-*screenshots.sh scripts: the program under Xvfb starts in an
# empty home of its own, with its main window where the scripts' clicks expect it.

# screenshot_home WIDTH HEIGHT: a temporary home in $home (removed when the script exits)
# holding the program's settings and data folders, no splash screen, and a settings file
# ($settings) that opens the main window at the top left of the screen, WIDTH x HEIGHT.
# A script appends further settings to $settings.
screenshot_home() {
    home=$(mktemp -d)
    trap 'rm -rf "$home"' EXIT
    export XDG_CONFIG_HOME="$home/cfg" XDG_DATA_HOME="$home/data" OSTRAVEL_NO_SPLASH=1
    settings="$XDG_CONFIG_HOME/ostravel/ostravel/settings.reg"
    mkdir -p "${settings%/*}"
    printf '%s\n' '[Software\Dravmont\Pelloran\WS]' '"Left"="0"' '"Top"="0"' "\"Right\"=\"$1\"" \
        "\"Bottom\"=\"$2\"" '"Maximized"="0"' > "$settings"
}

# general_options REDUCE_COLOR: the General options the pictures are taken with (deleting
# asks first, Return selects, inch units, no design wizard at start) and the given
# "ReduceColor" value (0 or 1), appended to $settings.
general_options() {
    printf '%s\n' '[Software\Dravmont\Pelloran\Ostravel\Options\General]' '"PromptOnDelete"=dword:00000001' \
        '"SelectReturn"=dword:00000001' '"MetricUnits"=dword:00000000' "\"ReduceColor\"=dword:0000000$1" \
        '"ShowDesignWizard"=dword:00000000' >> "$settings"
}
