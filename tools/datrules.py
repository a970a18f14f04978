"""The program's reading and matching rules for the agent data files, so that the generators can check
what they write: pattern files ("OS.dat", "UserAgent.dat") and the spider agent list ("SpiderList.dat")."""
import os

import yaml

UAP_DIR = "/usr/share/uap-core"
UNKNOWN = "[ Unknown ]"


def write_lines(path, lines):
    with open(path + ".tmp", "w", encoding="utf-8", newline="\n") as f:
        f.writelines(line + "\n" for line in lines)
    os.replace(path + ".tmp", path)


def read_lines(path):
    with open(path, encoding="utf-8") as f:
        return f.read().splitlines()


def read_pattern_file(path):
    """Rows (pattern, name) in file order, row 0 being the unknown row."""
    rows = [("", UNKNOWN)]
    for line in read_lines(path):
        if not line or line.startswith("#") or "\t" not in line:
            continue
        pattern, name = line.split("\t", 1)
        if pattern and name:
            rows.append((pattern, name))
    return rows


def find_best_match(rows, agent):
    """The name of the longest pattern that occurs in the agent, the first of equal length; "Edge/" stops."""
    agent = agent.replace("+", " ")
    best = rows[0]
    for row in rows[1:]:
        if row[0] in agent:
            if len(row[0]) > len(best[0]):
                best = row
            if row[0] == "Edge/":
                break
    return best[1]


def read_spider_list(path):
    """(exact, text) entries of the lower-cased list, in file order."""
    entries = []
    for line in read_lines(path):
        line = line.lower()
        exact = len(line) >= 3 and line.startswith("[") and line.endswith("]")
        entries.append((True, line[1:-1]) if exact else (False, line))
    return entries


def is_spider(entries, agent):
    agent = agent.lower()
    for exact, text in entries:
        if exact and text == agent or not exact and text and text in agent:
            return True
    return False


def uap_cases(*names):
    """(user agent, family, major, minor) of uap-core test tables, each agent once."""
    seen = set()
    cases = []
    for name in names:
        with open(os.path.join(UAP_DIR, name), encoding="utf-8") as f:
            for case in yaml.safe_load(f)["test_cases"]:
                agent = case["user_agent_string"]
                if agent not in seen:
                    seen.add(agent)
                    cases.append((agent, case.get("family"), case.get("major"), case.get("minor")))
    return cases


BROWSER_TABLES = (
    "tests/test_ua.yaml",
    "test_resources/pgts_browser_list.yaml",
    "test_resources/firefox_user_agent_strings.yaml",
    "test_resources/opera_mini_user_agent_strings.yaml",
)
OS_TABLES = ("tests/test_os.yaml", "test_resources/additional_os_tests.yaml")
