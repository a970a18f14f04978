#!/usr/bin/python3
"""Writes data/OS.dat and data/UserAgent.dat: patterns that map user-agent texts to operating systems and
browsers, and checks them against the user agents of Debian's uap-core test tables.

The program takes the longest pattern that occurs in an agent (case-sensitive), the first of equal length,
and stops at a row "Edge/". So a browser that also names the one it is built on gets a pattern longer than
that one's ("Safari/537.36 Edg/" beats "Chrome/"), and rows of equal length are ordered specific first.

    /usr/bin/python3 tools/gen_useragents.py
"""
import collections
import sys

import datrules

OS_PATTERNS = [
    # Windows: the NT version says which release; 10.0 is shared by Windows 10 and 11.
    ("Windows NT 10.0", "Windows 10/11"),
    ("Windows NT 6.4", "Windows 10/11"),
    ("Windows 10", "Windows 10/11"),
    ("Windows/10;", "Windows 10/11"),
    ("Windows NT 6.3", "Windows 8.1"),
    ("Windows/8.1;", "Windows 8.1"),
    ("Windows NT 6.2", "Windows 8"),
    ("Windows NT 6.1", "Windows 7"),
    ("Microsoft Windows 7", "Windows 7"),
    ("Windows NT 6.0", "Windows Vista"),
    ("Windows Vista", "Windows Vista"),
    ("Windows NT 5.2", "Windows XP"),
    ("Windows NT 5.1", "Windows XP"),
    ("Windows XP", "Windows XP"),
    ("Windows NT 5.0", "Windows 2000"),
    ("Windows NT 5.01", "Windows 2000"),
    ("Windows 2000", "Windows 2000"),
    ("Win NT 5.0", "Windows 2000"),
    ("Windows NT 4.0", "Windows NT"),
    ("WinNT4.0", "Windows NT"),
    ("WinNT", "Windows NT"),
    ("Windows NT;", "Windows NT"),
    ("Win 9x 4.90", "Windows ME"),
    ("Windows ME", "Windows ME"),
    ("Windows 98", "Windows 98"),
    ("Win98", "Windows 98"),
    ("Windows 95", "Windows 95"),
    ("Win95", "Windows 95"),
    ("Windows 3.1", "Windows 3.x"),
    ("Win3.1", "Windows 3.x"),
    ("Win16", "Windows 3.x"),
    ("Windows CE", "Windows CE"),
    ("WindowsCE", "Windows CE"),
    ("Windows Mobile", "Windows Mobile"),
    # Windows Phone agents may name a desktop Windows too, with a shorter text.
    ("Windows Phone", "Windows Phone"),
    ("Windows Phone OS", "Windows Phone"),
    ("Windows Phone 6.5", "Windows Phone"),
    ("XBLWP7; ZuneWP7", "Windows Phone"),
    ("; wds ", "Windows Phone"),
    ("Xbox", "Xbox"),
    # Apple: iPhone, iPad and iPod name "like Mac OS X", which is longer than the desktop's "Mac OS X";
    # apps name CFNetwork, and on a Mac also the processor.
    ("like Mac OS X", "iOS"),
    ("iPhone OS", "iOS"),
    ("iPhone", "iOS"),
    ("iPad", "iOS"),
    ("(iPod;", "iOS"),
    ("iPh OS", "iOS"),
    ("iPd OS", "iOS"),
    ("(iOS;", "iOS"),
    ("iOS ", "iOS"),
    ("iOS/", "iOS"),
    ("-iOS/", "iOS"),
    (" (x86_64)", "macOS"),
    (" (i386) (", "macOS"),
    (";Darwin/", "macOS"),
    ("CFNetwork", "iOS"),
    ("watchOS", "watchOS"),
    ("Apple Watch", "watchOS"),
    ("tvOS", "tvOS"),
    ("Apple TV", "tvOS"),
    ("Mac OS X", "macOS"),
    ("Macintosh", "macOS"),
    ("MacOS X", "macOS"),
    ("Mac_PowerPC", "Mac OS"),
    ("Mac_PPC", "Mac OS"),
    ("Mac_68000", "Mac OS"),
    # Systems whose agents also name Linux: their rows come before the Linux rows of equal length.
    ("Linux; Android", "Android"),
    ("Android", "Android"),
    ("android", "Android"),
    ("U; Adr ", "Android"),
    ("JUC (Linux", "Android"),
    ("JUC(Linux", "Android"),
    ("Silk-Accelerated", "Android"),
    ("Silk/", "Android"),
    ("CrOS ", "ChromeOS"),
    ("Tizen", "Tizen"),
    ("KAIOS", "KaiOS"),
    ("KaiOS", "KaiOS"),
    ("webOS", "webOS"),
    ("Web0S", "webOS"),
    ("hpwOS", "webOS"),
    ("Linux", "Linux"),
    ("linux", "Linux"),
    ("Ubuntu", "Linux"),
    ("CentOS", "Linux"),
    ("FreeBSD", "FreeBSD"),
    ("freebsd", "FreeBSD"),
    ("OpenBSD", "OpenBSD"),
    ("NetBSD", "NetBSD"),
    ("SunOS", "Solaris"),
    ("BlackBerry", "BlackBerry"),
    ("BB10", "BlackBerry"),
    ("PlayBook", "BlackBerry"),
    ("SymbianOS", "Symbian"),
    ("Symbian", "Symbian"),
    ("Series60", "Symbian"),
    ("Series 60", "Symbian"),
    ("S60", "Symbian"),
    ("Series40", "Series 40"),
    ("J2ME/MIDP", "Java ME"),
    ("Nintendo", "Nintendo"),
    ("PlayStation", "PlayStation"),
    ("PLAYSTATION", "PlayStation"),
]

BROWSER_PATTERNS = [
    # Legacy Edge names Chrome and Safari too; its row comes first and ends the search.
    ("Edge/", "Edge"),
    # Chromium browsers put their own token after "Safari/537.36".
    ("Safari/537.36 Edg/", "Edge"),
    ("Safari/537.36 EdgA/", "Edge"),
    (" EdgiOS/", "Edge"),
    ("Safari/537.36 OPR/", "Opera"),
    (" OPiOS/", "Opera Mini"),
    ("OPR/", "Opera"),
    ("SamsungBrowser/", "Samsung Internet"),
    ("YaBrowser/", "Yandex Browser"),
    ("Vivaldi/", "Vivaldi"),
    ("UCBrowser/", "UC Browser"),
    ("UC Browser", "UC Browser"),
    ("UCWEB", "UC Browser"),
    (" UBrowser/", "UC Browser"),
    ("MQQBrowser/", "QQ Browser"),
    ("QQBrowser", "QQ Browser"),
    ("baidubrowser/", "Baidu Browser"),
    ("BIDUBrowser", "Baidu Browser"),
    ("coc_coc_browser/", "Coc Coc"),
    (" Whale/", "Whale"),
    ("Puffin/", "Puffin"),
    ("Silk-Accelerated", "Silk"),
    ("like Gecko) Silk/", "Silk"),
    (" Silk/", "Silk"),
    ("Maxthon", "Maxthon"),
    ("MxBrowser", "Maxthon"),
    ("Iron/", "Iron"),
    ("Chromium/", "Chromium"),
    ("HeadlessChrome/", "Headless Chrome"),
    (" CriOS/", "Chrome"),
    ("Chrome/", "Chrome"),
    # Gecko browsers that also name Firefox.
    (" FxiOS/", "Firefox"),
    ("SeaMonkey/", "SeaMonkey"),
    ("PaleMoon/", "Pale Moon"),
    ("Pale Moon/", "Pale Moon"),
    ("Iceweasel/", "Iceweasel"),
    ("IceCat/", "IceCat"),
    ("Waterfox/", "Waterfox"),
    ("K-Meleon/", "K-Meleon"),
    ("Thunderbird/", "Thunderbird"),
    (" Camino/", "Camino"),
    ("Netscape6/", "Netscape"),
    ("Netscape/", "Netscape"),
    ("Navigator/", "Netscape"),
    ("Galeon/", "Galeon"),
    ("Epiphany/", "Epiphany"),
    ("Firefox/", "Firefox"),
    ("Firefox-", "Firefox"),
    ("Minefield/", "Firefox"),
    ("Shiretoko/", "Firefox"),
    ("BonEcho/", "Firefox"),
    ("GranParadiso/", "Firefox"),
    ("Namoroka/", "Firefox"),
    ("Phoenix/", "Firefox"),
    ("Firebird/", "Firefox"),
    # Opera before it moved to Chromium, also when it presents itself as Internet Explorer.
    ("Opera Mini/", "Opera Mini"),
    ("Opera Mobi/", "Opera"),
    ("Opera/", "Opera"),
    (" Opera ", "Opera"),
    # Internet Explorer and the shells around it: their names are longer than "MSIE ".
    ("MyIE2", "MyIE2"),
    ("Crazy Browser", "Crazy Browser"),
    ("Avant Browser", "Avant Browser"),
    ("IEMobile", "Internet Explorer"),
    ("MSIE ", "Internet Explorer"),
    ("Trident/", "Internet Explorer"),
    # WebKit browsers without Chrome.
    ("Konqueror/", "Konqueror"),
    ("konqueror/", "Konqueror"),
    ("Midori/", "Midori"),
    (" Midori/", "Midori"),
    ("OmniWeb/", "OmniWeb"),
    ("Safari/", "Safari"),
    # Text browsers and other old ones.
    ("Lynx/", "Lynx"),
    ("Links (", "Links"),
    ("ELinks", "ELinks"),
    ("w3m/", "w3m"),
    ("Dillo/", "Dillo"),
    ("NetFront", "NetFront"),
    ("BlackBerry", "BlackBerry"),
    ("Mozilla/4.5 [", "Netscape"),
    ("Mozilla/4.6 [", "Netscape"),
    ("Mozilla/4.7 [", "Netscape"),
    ("Mozilla/4.8 [", "Netscape"),
    ("Mozilla/4.08 [", "Netscape"),
    ("Mozilla/4.04 [", "Netscape"),
    ("Mozilla/3.0 (X11", "Netscape"),
]

# uap-core families and the names above that stand for them; families not listed are not checked.
BROWSER_FAMILIES = {
    "Chrome": "Chrome", "Chrome Mobile": "Chrome", "Chrome Mobile iOS": "Chrome", "Chromium": "Chromium",
    "Edge": "Edge", "Edge Mobile": "Edge", "Firefox": "Firefox", "Firefox Mobile": "Firefox",
    "Firefox iOS": "Firefox", "Firefox Beta": "Firefox", "Firefox Alpha": "Firefox", "Safari": "Safari",
    "Mobile Safari": "Safari", "Opera": "Opera", "Opera Mobile": "Opera", "Opera Mini": "Opera Mini",
    "Samsung Internet": "Samsung Internet", "IE": "Internet Explorer", "IE Mobile": "Internet Explorer",
    "Yandex Browser": "Yandex Browser", "Vivaldi": "Vivaldi", "UC Browser": "UC Browser",
    "SeaMonkey": "SeaMonkey", "Camino": "Camino", "Netscape": "Netscape", "Konqueror": "Konqueror",
    "Pale Moon": "Pale Moon", "Iceweasel": "Iceweasel", "Maxthon": "Maxthon", "Galeon": "Galeon",
    "Epiphany": "Epiphany", "Lynx": "Lynx", "Links": "Links", "Amazon Silk": "Silk", "Puffin": "Puffin",
    "QQ Browser": "QQ Browser", "QQ Browser Mobile": "QQ Browser", "Coc Coc": "Coc Coc", "Whale": "Whale",
    "MyIE2": "MyIE2", "Crazy Browser": "Crazy Browser", "Avant Browser": "Avant Browser",
    "Thunderbird": "Thunderbird", "Midori": "Midori", "HeadlessChrome": "Headless Chrome",
}

OS_FAMILIES = {
    "iOS": "iOS", "Android": "Android", "Mac OS X": "macOS", "Chrome OS": "ChromeOS", "Linux": "Linux",
    "Ubuntu": "Linux", "Debian": "Linux", "Fedora": "Linux", "Red Hat": "Linux", "Gentoo": "Linux",
    "Mandriva": "Linux", "CentOS": "Linux", "Linux Mint": "Linux", "FreeBSD": "FreeBSD", "OpenBSD": "OpenBSD",
    "NetBSD": "NetBSD", "Solaris": "Solaris", "Windows Phone": "Windows Phone", "Windows Mobile": "Windows Mobile",
    "BlackBerry OS": "BlackBerry", "BlackBerry Tablet OS": "BlackBerry", "Symbian OS": "Symbian",
    "KaiOS": "KaiOS", "Tizen": "Tizen", "webOS": "webOS", "WatchOS": "watchOS", "tvOS": "tvOS",
}
WINDOWS_VERSIONS = {
    "10": "Windows 10/11", "8.1": "Windows 8.1", "8": "Windows 8", "7": "Windows 7", "Vista": "Windows Vista",
    "XP": "Windows XP", "2000": "Windows 2000", "NT": "Windows NT", "ME": "Windows ME", "98": "Windows 98",
    "95": "Windows 95", "CE": "Windows CE", "3.1": "Windows 3.x",
}


def expected_os(family, major, minor):
    if family == "Windows":
        return WINDOWS_VERSIONS.get("8.1" if (major, minor) == ("8", "1") else major)
    return OS_FAMILIES.get(family)


def agreement(rows, cases, expected):
    """Share of the cases with an expected name that get it, and the misses by expected name."""
    checked, misses = 0, collections.defaultdict(list)
    for agent, family, major, minor in cases:
        name = expected(family, major, minor)
        if name:
            checked += 1
            got = datrules.find_best_match(rows, agent)
            if got != name:
                misses[name].append((got, agent))
    missed = sum(len(m) for m in misses.values())
    return checked, 100.0 * (checked - missed) / checked, misses


def write_patterns(path, title, patterns):
    datrules.write_lines(path, [f"# {title}: pattern<TAB>name; the longest pattern found in an agent wins,",
                                "# the first of equal length; a row \"Edge/\" ends the search."]
                         + [f"{p}\t{n}" for p, n in patterns])
    return datrules.read_pattern_file(path)


def main():
    os_rows = write_patterns("data/OS.dat", "Operating systems", OS_PATTERNS)
    browser_rows = write_patterns("data/UserAgent.dat", "Browsers", BROWSER_PATTERNS)
    ok = True
    for label, rows, tables, expected in (
        ("browsers", browser_rows, datrules.BROWSER_TABLES, lambda f, a, b: BROWSER_FAMILIES.get(f)),
        ("operating systems", os_rows, datrules.OS_TABLES, expected_os),
    ):
        checked, share, misses = agreement(rows, datrules.uap_cases(*tables), expected)
        print(f"{label}: {checked} uap-core agents with a mapped family, {share:.2f}% get that name")
        for name, items in sorted(misses.items(), key=lambda item: -len(item[1])):
            for got, agent in items[:3]:
                print(f"  {name} ({len(items)} missed), got {got}: {agent[:150]}", file=sys.stderr)
        ok = ok and share >= 95.0
    if not ok:
        sys.exit("fewer than 95% of the mapped agents get their name")


if __name__ == "__main__":
    main()
