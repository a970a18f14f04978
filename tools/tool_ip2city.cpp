// Converts an IPv4 city database in MaxMind DB form (DB-IP Lite City) into "ip2city.dat".
//
//   qfo-ip2city regions <ipv4.mmdb>
//       prints every country and region name of the database with the addresses it covers:
//       "CC<TAB>region name<TAB>addresses", the input of tools/gen_geo.py
//   qfo-ip2city build <ipv4.mmdb> <region-map.tsv> <ip2city.dat>
//       writes the city and range tables; region-map.tsv maps "CC<TAB>region name" to our region code
//
// Addresses the database does not cover (private, reserved, unallocated) belong to city 0, the unknown city.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <maxminddb.h>
#include <sstream>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

// Region code of city 0, the first entry TCityTable creates, so every address with no place in the
// database maps to index 0.
constexpr const char* UnknownRegionCode = "----";

// One decoded database record. A field the record lacks, or holds as anything but a UTF-8 string,
// stays empty (see Text).
struct TPlace {
    std::string CountryCode;
    std::string RegionName;
    std::string CityName;
};

// Owns an open memory-mapped database handle, which the destructor closes. Copying is deleted so
// that two objects never close the same handle.
class TMaxMindReader {
public:
    explicit TMaxMindReader(const std::string& fileName) {
        if (MMDB_open(fileName.c_str(), MMDB_MODE_MMAP, &Db) != MMDB_SUCCESS)
            throw std::runtime_error("cannot open " + fileName);
        // The walk below assumes 32-bit addresses. The handle is closed here because a throwing
        // constructor never runs the destructor.
        if (Db.metadata.ip_version != 4) {
            MMDB_close(&Db);
            throw std::runtime_error(fileName + " is not an IPv4 database");
        }
    }
    ~TMaxMindReader() { MMDB_close(&Db); }
    TMaxMindReader(const TMaxMindReader&) = delete;
    TMaxMindReader& operator=(const TMaxMindReader&) = delete;

    // Calls visit(first address, prefix length, place or nullptr) for every leaf of the tree, in address
    // order.
    template <typename Visit>
    void Walk(Visit&& visit) {
        // The walk starts at root node 0, whose range is address 0 with prefix length 0.
        WalkNode(0, 0, 0, visit);
    }

private:
    MMDB_s Db{};
    // Many leaves share one data record, so each is decoded once. Decode returns references into
    // this map, and those stay valid across later inserts.
    std::unordered_map<uint32_t, TPlace> Places; // decoded records by their offset in the data section

    template <typename Visit>
    void WalkNode(uint32_t node, uint32_t first, int depth, Visit& visit) {
        MMDB_search_node_s record;
        if (MMDB_read_node(&Db, node, &record) != MMDB_SUCCESS)
            throw std::runtime_error("corrupt search tree");
        WalkRecord(record.left_record, record.left_record_type, record.left_record_entry, first, depth + 1,
                   visit);
        const uint32_t right = first | (depth < 32 ? (uint32_t{1} << (31 - depth)) : 0);
        WalkRecord(record.right_record, record.right_record_type, record.right_record_entry, right, depth + 1,
                   visit);
    }

    template <typename Visit>
    void WalkRecord(uint64_t value, uint8_t type, MMDB_entry_s entry, uint32_t first, int depth,
                    Visit& visit) {
        switch (type) {
        case MMDB_RECORD_TYPE_SEARCH_NODE:
            // A node below depth 32 would have no address bit left to split on. The check also
            // bounds the recursion.
            if (depth >= 32)
                throw std::runtime_error("search tree deeper than 32 bits");
            WalkNode(static_cast<uint32_t>(value), first, depth, visit);
            break;
        case MMDB_RECORD_TYPE_DATA:
            // The pointer refers into Places and stays valid for the whole visit call.
            visit(first, depth, &Decode(entry));
            break;
        case MMDB_RECORD_TYPE_EMPTY:
            // Empty records cover addresses the database does not contain, and the visitor
            // receives nullptr for them.
            visit(first, depth, nullptr);
            break;
        default:
            throw std::runtime_error("invalid record in search tree");
        }
    }

    const TPlace& Decode(MMDB_entry_s entry) {
        auto found = Places.find(entry.offset);
        if (found != Places.end())
            return found->second;
        // Only these three top-level keys are read. "state1" supplies the region name.
        TPlace place{Text(entry, "country_code"), Text(entry, "state1"), Text(entry, "city")};
        return Places.emplace(entry.offset, std::move(place)).first->second;
    }

    static std::string Text(MMDB_entry_s entry, const char* key) {
        MMDB_entry_data_s data;
        if (MMDB_get_value(&entry, &data, key, nullptr) != MMDB_SUCCESS || !data.has_data ||
            data.type != MMDB_DATA_TYPE_UTF8_STRING)
            return {};
        return std::string(data.utf8_string, data.data_size);
    }
};

// Counts the addresses under a prefix, so /24 gives 256. A 64-bit result is needed because /0
// gives 2^32.
uint64_t RangeSize(int prefixLength) {
    return uint64_t{1} << (32 - prefixLength);
}

int ListRegions(const std::string& dbName) {
    TMaxMindReader reader(dbName);
    std::map<std::pair<std::string, std::string>, uint64_t> addresses;
    // Leaves without a country code are not counted. The std::map prints its lines sorted by
    // country, then by region name.
    reader.Walk([&](uint32_t, int prefixLength, const TPlace* place) {
        if (place && !place->CountryCode.empty())
            addresses[{place->CountryCode, place->RegionName}] += RangeSize(prefixLength);
    });
    for (const auto& [key, count] : addresses)
        std::cout << key.first << '\t' << key.second << '\t' << count << '\n';
    return 0;
}

// "CC<TAB>region name<TAB>code" lines; "#" lines are comments.
std::map<std::pair<std::string, std::string>, std::string> ReadRegionMap(const std::string& fileName) {
    // Reads lines of the form "CC<TAB>region name<TAB>code". The code is everything after the
    // second tab. A later line with the same country and region replaces an earlier one.
    std::ifstream in(fileName);
    if (!in)
        throw std::runtime_error("cannot open " + fileName);
    std::map<std::pair<std::string, std::string>, std::string> map;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        const auto tab1 = line.find('\t');
        // When the first tab is missing, tab2 stays npos, so the line is rejected below.
        const auto tab2 = tab1 == std::string::npos ? tab1 : line.find('\t', tab1 + 1);
        if (tab2 == std::string::npos)
            throw std::runtime_error("bad line in " + fileName + ": " + line);
        map[{line.substr(0, tab1), line.substr(tab1 + 1, tab2 - tab1 - 1)}] = line.substr(tab2 + 1);
    }
    return map;
}

class TCityTable {
public:
    // Adding the unknown city first gives it index 0, the default city in Build.
    TCityTable() { Add(UnknownRegionCode, ""); }

    // Returns the existing index or appends a new entry. Indexes are dense and follow first-seen
    // order.
    int32_t IndexOf(const std::string& regionCode, const std::string& name) {
        auto found = Index.find({regionCode, name});
        return found != Index.end() ? found->second : Add(regionCode, name);
    }

    // Layout: the city count, then for each city its region code and its name, each written as a
    // length followed by the bytes.
    void Write(std::ostream& out) const {
        WriteInt(out, static_cast<int32_t>(Cities.size()));
        for (const auto& [regionCode, name] : Cities) {
            WriteText(out, regionCode);
            WriteText(out, name);
        }
    }

    // Writes the value little-endian whatever the host order, so 0x01020304 is written as bytes 04
    // 03 02 01.
    static void WriteInt(std::ostream& out, uint32_t value) {
        const char bytes[4] = {static_cast<char>(value), static_cast<char>(value >> 8),
                               static_cast<char>(value >> 16), static_cast<char>(value >> 24)};
        out.write(bytes, 4);
    }

private:
    std::vector<std::pair<std::string, std::string>> Cities;
    std::map<std::pair<std::string, std::string>, int32_t> Index;

    int32_t Add(const std::string& regionCode, const std::string& name) {
        const auto index = static_cast<int32_t>(Cities.size());
        Cities.emplace_back(regionCode, name);
        Index[{regionCode, name}] = index;
        return index;
    }

    static void WriteText(std::ostream& out, const std::string& text) {
        WriteInt(out, static_cast<uint32_t>(text.size()));
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
    }
};

int Build(const std::string& dbName, const std::string& mapName, const std::string& outName) {
    const auto regionMap = ReadRegionMap(mapName);
    TMaxMindReader reader(dbName);
    TCityTable cities;
    // Leaves arrive in address order, so each entry starts a range that runs up to the next
    // entry's start, and the last one runs to 255.255.255.255.
    std::vector<std::pair<uint32_t, int32_t>> ranges; // start, city; neighbours of one city merged
    size_t unmapped = 0;
    reader.Walk([&](uint32_t first, int, const TPlace* place) {
        // City 0 is used for empty leaves and for records with no country code.
        int32_t city = 0;
        if (place && !place->CountryCode.empty()) {
            auto found = regionMap.find({place->CountryCode, place->RegionName});
            std::string regionCode;
            if (found != regionMap.end()) {
                regionCode = found->second;
            } else {
                // A region missing from the map falls back to the country code plus "--". The
                // unmapped counter counts leaves, not addresses.
                regionCode = place->CountryCode + "--";
                ++unmapped;
            }
            // The key pairs the region code with the city name, so the same city name in two
            // regions gets two indexes.
            city = cities.IndexOf(regionCode, place->CityName);
        }
        if (ranges.empty() || ranges.back().second != city)
            ranges.emplace_back(first, city);
    });

    std::ostringstream out;
    cities.Write(out);
    // After the city table come the range count and then start and city pairs, all as
    // little-endian 32-bit values.
    TCityTable::WriteInt(out, static_cast<uint32_t>(ranges.size()));
    for (const auto& [start, city] : ranges) {
        TCityTable::WriteInt(out, start);
        TCityTable::WriteInt(out, static_cast<uint32_t>(city));
    }
    // The file is built in memory and written to a temporary name. A failed flush throws before
    // the rename, so an existing output is replaced only by a complete file.
    const std::string temporary = outName + ".tmp";
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        file << out.str();
        if (!file.flush())
            throw std::runtime_error("cannot write " + temporary);
    }
    // std::filesystem::rename replaces an existing file. It throws on failure, and main reports
    // the error.
    std::filesystem::rename(temporary, outName);
    std::cerr << outName << ": " << ranges.size() << " ranges; unmapped region leaves " << unmapped << '\n';
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    try {
        // The arguments exclude the program name.
        const std::vector<std::string> args(argv + 1, argv + argc);
        if (args.size() == 2 && args[0] == "regions")
            return ListRegions(args[1]);
        if (args.size() == 4 && args[0] == "build")
            return Build(args[1], args[2], args[3]);
        std::cerr << "usage: qfo-ip2city regions <ipv4.mmdb>\n"
                     "       qfo-ip2city build <ipv4.mmdb> <region-map.tsv> <ip2city.dat>\n";
        // Exit codes are 0 for success, 2 for wrong usage and 1 for any exception.
        return 2;
    } catch (const std::exception& e) {
        std::cerr << "qfo-ip2city: " << e.what() << '\n';
        return 1;
    }
}
