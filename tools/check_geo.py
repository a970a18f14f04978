#!/usr/bin/python3
"""Checks the geo-location files as the program reads them: the "ip2city.dat" that the build wrote,
"regions.dat" and "countries.dat".

    /usr/bin/python3 tools/check_geo.py [build/data/ip2city.dat]
"""
import bisect
import ipaddress
import struct
import sys

# address -> (country, ISO 3166-2 code or None when the region is not known)
KNOWN = {
    "8.8.8.8": ("US", "US-CA"),
    "81.2.69.160": ("GB", "GB-ENG"),
    "89.102.20.42": ("CZ", "CZ-10"),
    "188.32.5.42": ("RU", "RU-MOW"),
    "91.64.30.42": ("DE", "DE-BE"),
    "90.10.20.42": ("FR", "FR-IDF"),
    "126.1.10.42": ("JP", "JP-13"),
    "1.120.10.42": ("AU", "AU-VIC"),
    "24.114.10.42": ("CA", "CA-ON"),
}
UNKNOWN = ["0.0.0.0", "10.1.2.3", "127.0.0.1", "169.254.1.1", "172.16.5.4", "192.168.1.1", "224.0.0.1",
           "255.255.255.255"]


def read_ip2city(path):
    with open(path, "rb") as f:
        data = f.read()
    at = 0

    def integer(fmt):
        nonlocal at
        (value,) = struct.unpack_from(fmt, data, at)
        at += 4
        return value

    def text():
        nonlocal at
        length = integer("<i")
        value = data[at:at + length].decode("utf-8")
        at += length
        return value

    cities = [(text(), text()) for _ in range(integer("<i"))]
    count = integer("<i")
    ranges = [struct.unpack_from("<Ii", data, at + 8 * i) for i in range(count)]
    assert at + 8 * count == len(data), "bytes after the range table"
    return cities, ranges


def read_codes(path):
    with open(path, encoding="utf-8") as f:
        return dict(line.rstrip("\n").split("=", 1) for line in f if line.strip())


def read_iso_map(path):
    with open(path, encoding="utf-8") as f:
        return dict(line.rstrip("\n").split("\t") for line in f if not line.startswith("#"))


def main():
    path = sys.argv[1] if len(sys.argv) > 1 else "build/data/ip2city.dat"
    cities, ranges = read_ip2city(path)
    regions = read_codes("data/regions.dat")
    countries = read_codes("data/countries.dat")
    iso = read_iso_map("tools/geo/iso-region-codes.tsv")

    starts = [start for start, _ in ranges]
    assert starts[0] == 0 and starts == sorted(set(starts)), "range starts must rise from 0"
    assert all(0 <= city < len(cities) for _, city in ranges), "city index out of range"

    def lookup(address):
        number = int(ipaddress.IPv4Address(address))
        return cities[ranges[bisect.bisect_right(starts, number) - 1][1]]

    unknown_city = cities[ranges[0][1]]
    for address in UNKNOWN:
        assert lookup(address) == unknown_city, (address, lookup(address))
    for address, (country, region) in KNOWN.items():
        code, name = lookup(address)
        assert code[:2] == country and code == iso[region], (address, code, name)

    unlisted = {code for code, _ in cities if code not in regions and not code.endswith("--")}
    assert not unlisted, sorted(unlisted)[:10]
    assert all(code[:2] in countries for code, _ in cities if code[:2] != "--")
    known_region = sum(1 for code, _ in cities if not code.endswith("--"))
    print(f"{path}: {len(cities)} cities ({100.0 * known_region / len(cities):.1f}% with a known region), "
          f"{len(ranges)} ranges; {len(KNOWN)} known and {len(UNKNOWN)} unknown addresses resolve as expected")


if __name__ == "__main__":
    main()
