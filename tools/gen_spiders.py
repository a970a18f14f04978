#!/usr/bin/python3
"""Writes data/SpiderList.dat from the npm package crawler-user-agents (MIT) and data/SpiderDomains.dat
from the address ranges and host names that the large crawlers publish, then checks both lists.

The program lower-cases "SpiderList.dat" and tests each line as a substring of the lower-cased agent, or,
for a line in square brackets, as the whole agent. The package gives regular expressions; each becomes the
literal texts that every match of it must contain: anchors and look-arounds are dropped, a character class
that only differs in letter case is its letter, alternatives give one line each, and where an expression
holds something that is no literal text (a "\\d+", a ".*") the longest literal run is kept. An instance
agent of the package that its line would still miss becomes an exact entry.

    /usr/bin/python3 tools/gen_spiders.py
"""
import json
import re
import sys

import datrules

try:
    from re import _parser as sre_parse
    from re import _constants as sre_constants
except ImportError:  # Python before 3.11
    import sre_constants
    import sre_parse

PACKAGE = "tools/node_modules/crawler-user-agents/crawler-user-agents.json"
MAX_ALTERNATIVES = 8
MIN_LENGTH = 3

# Address ranges (one mask a line: the program reads a line as an address entry only when the whole line is
# one mask) and host-name parts of the large crawlers, as their operators publish them for verifying them.
CRAWLER_NETWORKS = {
    "Googlebot": ["66.249.%d.*" % n for n in range(64, 96)],
    "Bingbot": ["157.55.39.*", "207.46.13.*", "40.77.167.*", "13.66.139.*", "52.167.144.*", "199.30.24.*",
                "199.30.25.*"],
    "Yandex": ["5.255.253.*", "77.88.5.*", "95.108.213.*", "213.180.203.*"],
    "Baidu": ["180.76.15.*", "180.76.5.*", "220.181.108.*", "123.125.71.*"],
}
CRAWLER_HOST_PARTS = [
    ".googlebot.com", ".search.msn.com", ".spider.yandex.com", ".crawl.baidu.com", ".crawl.baidu.jp",
    ".applebot.apple.com", ".crawl.yahoo.net", ".crawl.naver.com", ".petalsearch.com", ".crawl.amazonbot.amazon",
    ".seznam.cz", ".ahrefs.com", ".semrush.com", ".mj12bot.com", ".archive.org", "crawl", "spider",
]


def class_letters(items):
    """The letters of a character class, or None when it holds ranges, categories or a negation."""
    letters = set()
    for op, arg in items:
        if op != sre_constants.LITERAL:
            return None
        letters.add(chr(arg).lower())
    return letters


def runs(parsed):
    """Literal runs of a parsed expression: lists of alternative texts, broken where no literal stands."""
    result = [[""]]

    def extend(alternatives):
        combined = [a + b for a in result[-1] for b in alternatives]
        if len(combined) > MAX_ALTERNATIVES:
            result.append(list(alternatives))
        else:
            result[-1] = combined

    def cut():
        if result[-1] != [""]:
            result.append([""])

    for op, arg in parsed:
        if op == sre_constants.LITERAL:
            extend([chr(arg).lower()])
        elif op == sre_constants.IN:
            letters = class_letters(arg)
            if letters and len(letters) <= 2:
                extend(sorted(letters))
            else:
                cut()
        elif op == sre_constants.SUBPATTERN:
            sub = runs(arg[-1])
            if len(sub) == 1:
                extend(sub[0])
            else:
                cut()
                result.extend(sub)
                result.append([""])
        elif op == sre_constants.BRANCH:
            branches = [runs(b) for b in arg[1]]
            if all(len(b) == 1 for b in branches):
                extend([text for b in branches for text in b[0]])
            else:
                cut()
        elif op == sre_constants.AT:
            continue
        elif op in (sre_constants.MAX_REPEAT, sre_constants.MIN_REPEAT):
            low, _, item = arg
            cut()
            if low >= 1:
                result.extend(runs(item))
                result.append([""])
        else:
            cut()
    return [r for r in result if r != [""]]


def literal_entries(pattern):
    """The substring lines that stand for one expression of the package."""
    candidates = runs(sre_parse.parse(pattern))
    if not candidates:
        return []
    best = max(candidates, key=lambda alternatives: min(len(a) for a in alternatives))
    return [a for a in best if len(a) >= MIN_LENGTH] if min(len(a) for a in best) >= MIN_LENGTH else []


def spider_list(crawlers, browser_agents):
    """Short texts that occur in browser agents ("silk/" of a crawler named Silk, "ning/" in "Lightning/")
    are left out; the crawler's instances then become exact entries."""
    lines, seen = [], set()
    for crawler in crawlers:
        entries = [text for text in literal_entries(crawler["pattern"])
                   if len(text) >= 6 or not any(text in agent for agent in browser_agents)]
        for text in entries:
            if text not in seen:
                seen.add(text)
                lines.append(text)
        checked = [(False, text) for text in entries]
        for agent in crawler.get("instances", []):
            if not datrules.is_spider(checked, agent) and "[" + agent.lower() + "]" not in seen:
                seen.add("[" + agent.lower() + "]")
                lines.append("[" + agent + "]")
    return lines


def main():
    with open(PACKAGE, encoding="utf-8") as f:
        crawlers = json.load(f)
    import gen_useragents  # the browser families that the pattern check counts as browsers

    browsers = [c for c in datrules.uap_cases(*datrules.BROWSER_TABLES) if c[1] in gen_useragents.BROWSER_FAMILIES]
    # Neither list knows comments: every line is an entry.
    datrules.write_lines("data/SpiderList.dat", spider_list(crawlers, [b[0].lower() for b in browsers]))
    datrules.write_lines("data/SpiderDomains.dat",
                         [mask for masks in CRAWLER_NETWORKS.values() for mask in masks] + CRAWLER_HOST_PARTS)

    entries = datrules.read_spider_list("data/SpiderList.dat")
    instances = [a for c in crawlers for a in c.get("instances", [])]
    caught = sum(datrules.is_spider(entries, a) for a in instances)
    print(f"SpiderList.dat: {len(entries)} entries; {caught} of {len(instances)} crawler instances are spiders")

    flagged = [a for a, *_ in browsers if datrules.is_spider(entries, a)]
    share = 100.0 * len(flagged) / len(browsers)
    print(f"browser agents of uap-core flagged as spiders: {len(flagged)} of {len(browsers)} ({share:.2f}%)")
    for agent in flagged[:20]:
        hits = [t for exact, t in entries if not exact and t and t in agent.lower()]
        print(f"  {hits[:3]}: {agent[:140]}", file=sys.stderr)
    if caught != len(instances) or share > 1.0:
        sys.exit("spider list check failed")


if __name__ == "__main__":
    main()
