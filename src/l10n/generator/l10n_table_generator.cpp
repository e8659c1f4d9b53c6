// Build-time tool: turns the literal catalogue and the scene guide texts (tab-separated UTF-8 files) into C++.
//
//   l10n_table_generator <literal_catalogue.tsv> <scene_guide_texts.tsv> <output folder>
//
// Writes <output folder>/l10n/literal_catalogue_data.cpp (the texts as static QStrings) and
// <output folder>/l10n/app_localizations_getters.inc (the named getters of the catalogue class).
// In the input files "\n", "\t" and "\\" stand for a line feed, a tab and a backslash; every other byte is taken
// as it stands, trailing blanks included. Lines that are empty or start with "#" are skipped.
// Any malformed row stops the build: a silently dropped row would show Polish in English.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

[[noreturn]] void fail(const std::string &message)
{
    std::cerr << "l10n_table_generator: " << message << '\n';
    std::exit(1);
}

std::vector<std::string> splitTabs(const std::string &line)
{
    std::vector<std::string> fields;
    std::string::size_type start = 0;
    while (true) {
        const auto tab = line.find('\t', start);
        if (tab == std::string::npos) {
            fields.push_back(line.substr(start));
            return fields;
        }
        fields.push_back(line.substr(start, tab - start));
        start = tab + 1;
    }
}

std::string unescape(const std::string &field, const std::string &where)
{
    std::string out;
    for (std::size_t i = 0; i < field.size(); ++i) {
        if (field[i] != '\\') {
            out += field[i];
            continue;
        }
        if (i + 1 == field.size())
            fail(where + ": lone backslash at the end of a field");
        const char next = field[++i];
        if (next == 'n')
            out += '\n';
        else if (next == 't')
            out += '\t';
        else if (next == '\\')
            out += '\\';
        else
            fail(where + ": unknown escape \\" + std::string(1, next));
    }
    return out;
}

// The text as a C++ UTF-16 string literal body. Non-ASCII bytes stay as UTF-8 in the (UTF-8) source file.
std::string cppLiteral(const std::string &text)
{
    std::string out = "u\"";
    for (const char c : text) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '"')
            out += "\\\"";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\t')
            out += "\\t";
        else if (static_cast<unsigned char>(c) < 0x20)
            fail("control character in a text");
        else
            out += c;
    }
    out += '"';
    return out;
}

std::vector<std::vector<std::string>> readTable(const std::string &path, std::size_t columns)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        fail("cannot open " + path);
    std::vector<std::vector<std::string>> rows;
    std::string line;
    int lineNumber = 0;
    while (std::getline(in, line)) {
        ++lineNumber;
        if (!line.empty() && line.back() == '\r')
            fail(path + ":" + std::to_string(lineNumber) + ": carriage return (the file must use line feeds)");
        if (line.empty() || line[0] == '#')
            continue;
        const std::string where = path + ":" + std::to_string(lineNumber);
        std::vector<std::string> fields = splitTabs(line);
        if (fields.size() != columns)
            fail(where + ": expected " + std::to_string(columns) + " fields, found " + std::to_string(fields.size()));
        for (std::string &field : fields)
            field = unescape(field, where);
        rows.push_back(std::move(fields));
    }
    return rows;
}

std::string getterName(int number)
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "literal%03d", number);
    return buffer;
}

void writeIfChanged(const std::filesystem::path &path, const std::string &content)
{
    {
        std::ifstream in(path, std::ios::binary);
        if (in) {
            std::stringstream old;
            old << in.rdbuf();
            if (old.str() == content)
                return; // keep the time stamp: nothing that includes it needs rebuilding
        }
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
    if (!out)
        fail("cannot write " + path.string());
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 4)
        fail("usage: l10n_table_generator <literal_catalogue.tsv> <scene_guide_texts.tsv> <output folder>");

    struct Literal {
        int number;
        std::string key;
        std::string english;
    };
    std::vector<Literal> literals;
    std::set<int> numbers;
    std::set<std::string> keys;
    for (const auto &fields : readTable(argv[1], 3)) {
        char *end = nullptr;
        const long number = std::strtol(fields[0].c_str(), &end, 10);
        if (fields[0].empty() || *end != '\0' || number < 1 || number > 9999)
            fail("bad row number \"" + fields[0] + "\"");
        if (!literals.empty() && number <= literals.back().number)
            fail("row " + fields[0] + " is out of order");
        if (fields[1].empty())
            fail("row " + fields[0] + " has an empty key");
        if (fields[2].empty())
            fail("row " + fields[0] + " has no English text");
        if (!keys.insert(fields[1]).second)
            fail("row " + fields[0] + " repeats an earlier key");
        numbers.insert(static_cast<int>(number));
        literals.push_back({static_cast<int>(number), fields[1], fields[2]});
    }

    struct Guide {
        std::string getter;
        std::string storageKey;
        std::string polish;
        std::string english;
    };
    std::vector<Guide> guides;
    for (const auto &fields : readTable(argv[2], 4))
        guides.push_back({fields[0], fields[1], fields[2], fields[3]});

    const std::filesystem::path folder = std::filesystem::path(argv[3]) / "l10n";
    std::filesystem::create_directories(folder);

    std::ostringstream getters;
    getters << "// Generated from the literal catalogue and the scene guide texts; do not edit.\n";
    for (std::size_t i = 0; i < literals.size(); ++i)
        getters << "const QString &" << getterName(literals[i].number) << "() const { return m_literals[" << i
                << "]; }\n";
    for (std::size_t i = 0; i < guides.size(); ++i)
        getters << "const QString &" << guides[i].getter << "() const { return m_guideTexts[" << i << "]; }\n";

    std::ostringstream data;
    data << "// Generated from the literal catalogue and the scene guide texts; do not edit.\n"
         << "#include \"l10n/literal_catalogue_data.h\"\n\n"
         << "namespace velkor::l10n_data {\n\n"
         << "const int literalRowCount = " << literals.size() << ";\n\n"
         << "const int literalNumbers[] = {\n";
    for (const Literal &literal : literals)
        data << "    " << literal.number << ",\n";
    data << "};\n\n";

    const auto textArray = [&data](const char *name, const std::vector<std::string> &texts) {
        data << "const QString *" << name << "()\n{\n    static const QString texts[] = {\n";
        for (const std::string &text : texts)
            data << "        QStringLiteral(" << cppLiteral(text).substr(1) << "),\n";
        data << "    };\n    return texts;\n}\n\n";
    };
    std::vector<std::string> polish, english;
    for (const Literal &literal : literals) {
        polish.push_back(literal.key);
        english.push_back(literal.english);
    }
    textArray("polishLiterals", polish);
    textArray("englishLiterals", english);

    data << "const int guideTextCount = " << guides.size() << ";\n\n"
         << "const char *const guideGetterNames[] = {\n";
    for (const Guide &guide : guides)
        data << "    \"" << guide.getter << "\",\n";
    data << "};\n\nconst char *const guideStorageKeys[] = {\n";
    for (const Guide &guide : guides)
        data << "    \"" << guide.storageKey << "\",\n";
    data << "};\n\n";
    std::vector<std::string> guidePolish, guideEnglish;
    for (const Guide &guide : guides) {
        guidePolish.push_back(guide.polish);
        guideEnglish.push_back(guide.english);
    }
    textArray("polishGuideTexts", guidePolish);
    textArray("englishGuideTexts", guideEnglish);
    data << "} // namespace velkor::l10n_data\n";

    writeIfChanged(folder / "app_localizations_getters.inc", getters.str());
    writeIfChanged(folder / "literal_catalogue_data.cpp", data.str());
    return 0;
}
