#!/usr/bin/python3
"""Writes data/SearchEngines.dat from a SearchEngines.yml list of search engines (CC0).

Each engine group of the list gives host patterns and query parameter names. A host pattern becomes a
match text, a part of "scheme://host" that identifies the engine: "{}" (any country suffix or sub-domain)
is cut off, so "google.{}" becomes "google." and "{}.bing.com" becomes ".bing.com". Patterns with a path
never occur in "scheme://host" and are left out, and so are parameters that are regular expressions. The
parameter that the engine's own result links ("backlink") use holds the search terms, else the first plain
one (older names of a parameter come first in some groups); for the engines in PAGE_PARAMETERS the line
also names the parameter that holds the result position and its divisor (results per page; none when the
parameter already counts pages).

    /usr/bin/python3 tools/gen_searchengines.py [path/to/SearchEngines.yml]
"""
import re
import sys

import yaml

import datrules

DEFAULT_SOURCE = "../shared/data/searchengines/SearchEngines.yml"
OUTPUT = "data/SearchEngines.dat"

# Host text -> (page parameter, divisor); the first entry contained in a match text applies.
PAGE_PARAMETERS = [
    ("search.yahoo.co.jp", ("b", 10)),
    ("search.yahoo.", ("b", 10)),
    ("google.", ("start", 10)),
    ("bing.com", ("first", 10)),
    ("baidu.com", ("pn", 10)),
    ("naver.com", ("start", 10)),
    (".so.com", ("pn", 0)),
    ("sogou.com", ("page", 0)),
    ("aol.", ("page", 0)),
    ("ask.com", ("page", 0)),
    ("daum.net", ("p", 0)),
]


def match_text(pattern):
    if "/" in pattern:
        return None
    if "{}" in pattern:
        pattern = pattern[: -len("{}")] if pattern.endswith("{}") else pattern[pattern.rindex("{}") + 2 :]
    return pattern if len(pattern) >= 4 else None


def query_parameter(group):
    params = [str(p) for p in group.get("params") or [] if str(p) and not str(p).startswith("/")]
    backlink = str(group.get("backlink") or "")
    for p in params:
        if re.search(r"[?&]" + re.escape(p) + "=", backlink):
            return p
    return params[0] if params else None


def descriptors(engines):
    """(match text, query parameter, page parameter, divisor) in list order, first of equal texts kept."""
    seen = set()
    rows = []
    for groups in engines.values():
        for group in groups:
            query = query_parameter(group)
            if not query:
                continue
            for pattern in group.get("urls", []):
                text = match_text(str(pattern))
                if not text or text in seen:
                    continue
                seen.add(text)
                page = next((p for host, p in PAGE_PARAMETERS if host in text), None)
                if page and page[1] == 0:
                    page = page[:1]
                rows.append((text, query) + (page or ()))
    return rows


# The reading rules of the program, to check the file: the longest match text contained in the host part
# wins, the first of equal length; the page is value div divisor + 1 (the value itself without a divisor).
def host_part(url):
    start = url.find("://")
    scan_from = start + 3 if start >= 0 else 0
    slash = url.find("/", scan_from)
    return url if slash < 0 else url[:slash]


def find_best(rows, text):
    best = None
    for row in rows:
        if row[0] in text and (best is None or len(row[0]) > len(best[0])):
            best = row
    return best


def query_value(url, name):
    for mark in ("&" + name + "=", "?" + name + "="):
        at = url.find(mark)
        if at >= 0:
            return url[at + len(mark) :].split("&", 1)[0].lower()
    return ""


def page_number(row, url):
    if len(row) < 3:
        return -1
    value = query_value(url, row[2])
    number = int(value) if value.isdigit() else 1
    divisor = row[3] if len(row) > 3 else 0
    return number // divisor + 1 if divisor > 1 else number


def check(rows):
    cases = [
        ("http://www.google.de/search?hl=de&q=vara+tours&start=10", "google.", "vara+tours", 2),
        ("https://www.google.co.uk/search?q=boat&start=20", "google.", "boat", 3),
        ("http://www.bing.com/search?q=holiday&first=11", ".bing.com", "holiday", 2),
        ("http://uk.search.yahoo.com/search?p=lake&b=21", ".search.yahoo.com", "lake", 3),
        ("http://www.baidu.com/s?wd=hotel&pn=10", "www.baidu.com", "hotel", 2),
        ("http://yandex.ru/yandsearch?text=fen", "yandex.ru", "fen", -1),
        ("https://duckduckgo.com/?q=orbit", "duckduckgo.com", "orbit", -1),
    ]
    for url, expected, terms, page in cases:
        row = find_best(rows, host_part(url))
        assert row and row[0] == expected, (url, row)
        assert query_value(url, row[1]) == terms, (url, row)
        assert page_number(row, url) == page, (url, row, page_number(row, url))
    assert find_best(rows, host_part("http://www.vara.example/search?q=x")) is None


def main():
    source = sys.argv[1] if len(sys.argv) > 1 else DEFAULT_SOURCE
    with open(source, encoding="utf-8") as f:
        engines = yaml.safe_load(f)
    rows = descriptors(engines)
    check(rows)
    lines = [
        "# Search engines: match text (part of scheme://host), query parameter, page parameter, divisor.",
        "# Converted by tools/gen_searchengines.py from the SearchEngines.yml list (CC0-1.0).",
    ] + ["\t".join(str(field) for field in row) for row in rows]
    datrules.write_lines(OUTPUT, lines)
    print(f"{OUTPUT}: {len(rows)} engines, {sum(len(r) > 2 for r in rows)} with a page parameter")


if __name__ == "__main__":
    main()
