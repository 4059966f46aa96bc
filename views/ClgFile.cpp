/*
 * Reads and writes a UML class chart as one byte image: a header-size integer, a fixed 108-byte
 * header, the classes, then the connections. ClgImage builds the image from TClgHeader::ToBytes
 * and SaveGraph, and WriteClgFile hands it to SafeWriteFile. ParseClg walks the image with a
 * bounds-checked TClgReader, through ReadClasses and then ReadConnections, in the order SaveGraph
 * wrote them. The model is emptied before parsing and emptied again on any fault, so a failed
 * parse leaves an empty chart.
 */
#include "views/ClgFile.h"

#include <cstring>
#include <optional>
#include <stdexcept>

#include <QString>
#include <QStringDecoder>
#include <QTimeZone>

#include "engine/SafeFile.h"
#include "views/ChartFileBytes.h"

namespace {

// The header layout is version 0..9, created 10..17, created-by 18..58, modified 59..66 and
// modified-by 67..107, which fills the 108 bytes exactly.
constexpr int kVersionOffset = 0, kVersionSize = 10;
constexpr int kCreatedOffset = 10;
constexpr int kCreatedByOffset = 18, kNameSize = 41;
constexpr int kModifiedOffset = 59;
constexpr int kModifiedByOffset = 67;
constexpr qint64 kMsPerDay = 86400000;

// A zero-terminated text of at most size - 1 bytes, cut at a UTF-8 character
// boundary so that the zero always fits.
void PutText(char* field, int size, const std::string& text) {
    // The length is capped at size - 1, then moved back over UTF-8 continuation bytes (10xxxxxx)
    // so no character is split; with size 10 and a continuation byte at index 9, at most 8 bytes
    // are copied. The terminating zero comes from the caller's zeroed buffer.
    std::size_t length = std::min<std::size_t>(text.size(), static_cast<std::size_t>(size - 1));
    while (length > 0 && length < text.size() &&
           (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80)
        --length;
    std::memcpy(field, text.data(), length);
}

std::string TextFromBytes(const char* bytes, std::size_t length) {
    const QByteArray raw(bytes, static_cast<qsizetype>(length));
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(raw);
    // Bytes that are not valid UTF-8 are read again as Latin-1, which maps every byte to a
    // character, so no text field fails to load.
    if (!utf8.hasError()) return text.toStdString();
    return QString::fromLatin1(raw).toStdString();
}

// A stored text field, read to its zero or, without one, to its end.
std::string GetText(const char* field, int size) {
    // A field with no zero is read to its full size, so a completely filled field is still
    // accepted.
    const void* zero = std::memchr(field, 0, static_cast<std::size_t>(size));
    const std::size_t length =
        zero ? static_cast<std::size_t>(static_cast<const char*>(zero) - field) : size;
    return TextFromBytes(field, length);
}

// Reads integers and strings from a byte image, refusing any that would run
// past its end.
class TClgReader {
  public:
    // The reader keeps a reference to `bytes`, so the image must outlive it and every pointer that
    // Take returns.
    explicit TClgReader(const std::string& bytes) : Bytes(bytes) {}
    std::size_t Left() const { return Bytes.size() - Position; }
    std::optional<std::int32_t> Int() {
        if (Left() < 4) return std::nullopt;
        std::uint32_t bits = 0;
        // Little-endian: the byte at Position + 3 ends up highest, so 6C 00 00 00 reads as 108.
        for (int index = 3; index >= 0; --index)
            bits = (bits << 8) | static_cast<unsigned char>(Bytes[Position + index]);
        Position += 4;
        return static_cast<std::int32_t>(bits);
    }
    // A count of items each at least `minimumItemSize` bytes long.
    std::optional<std::int32_t> Count(std::size_t minimumItemSize) {
        const auto count = Int();
        // A count is refused if it is negative or larger than the remaining bytes could hold; with
        // 100 bytes left and 28-byte classes, at most 3 are allowed. This keeps a corrupt count
        // from driving a long loop.
        if (!count || *count < 0 ||
            static_cast<std::size_t>(*count) > Left() / std::max<std::size_t>(minimumItemSize, 1))
            return std::nullopt;
        return count;
    }
    std::optional<std::string> String() {
        const auto length = Count(1);
        if (!length) return std::nullopt;
        std::string text =
            TextFromBytes(Bytes.data() + Position, static_cast<std::size_t>(*length));
        Position += static_cast<std::size_t>(*length);
        return text;
    }
    const char* Take(std::size_t size) {
        if (Left() < size) return nullptr;
        const char* at = Bytes.data() + Position;
        Position += size;
        return at;
    }

  private:
    const std::string& Bytes;
    std::size_t Position = 0;
};

// A class holds at least seven integers: four bounds, two string lengths and the member count.
constexpr std::size_t kSmallestClass = 7 * 4;
// A connection holds at least eight integers: four end coordinates, direction, kind and two string
// lengths.
constexpr std::size_t kSmallestLine = 8 * 4;

bool ReadClasses(TClgReader& reader, TUmlChartModel& into) {
    const auto count = reader.Count(kSmallestClass);
    if (!count) return false;
    for (std::int32_t index = 0; index < *count; ++index) {
        const auto left = reader.Int(), top = reader.Int(), width = reader.Int(),
                   height = reader.Int();
        const auto name = reader.String();
        const auto file = reader.String();
        // The member count is read only after both strings succeed; each member needs at least its
        // 4-byte length.
        const auto members = name && file ? reader.Count(4) : std::nullopt;
        // A failure returns with the classes read so far still in the model; ParseClg clears them.
        if (!left || !top || !width || !height || !members) return false;
        TUmlClass& box = into.CreateClass(*name, *file);
        box.Left = *left;
        box.Top = *top;
        box.Width = *width;
        box.Height = *height;
        for (std::int32_t member = 0; member < *members; ++member) {
            const auto line = reader.String();
            if (!line) return false;
            box.Members.push_back(*line);
        }
    }
    return true;
}

bool ReadConnections(TClgReader& reader, TUmlChartModel& into) {
    const auto count = reader.Count(kSmallestLine);
    if (!count) return false;
    for (std::int32_t index = 0; index < *count; ++index) {
        TUmlConnection line;
        // The read order x0, y0, x1, y1, direction must match the order SaveGraph writes.
        for (int* end : {&line.XEnds[0], &line.YEnds[0], &line.XEnds[1], &line.YEnds[1],
                         &line.ArrowDirection}) {
            const auto value = reader.Int();
            if (!value) return false;
            *end = *value;
        }
        const auto kind = reader.Int();
        const auto from = reader.String();
        const auto to = from ? reader.String() : std::nullopt;
        if (!kind || !to) return false;
        // Only the low byte of the kind is tested: 1 gives Has, and any other value gives
        // Inheritance.
        line.LineKind =
            static_cast<std::uint8_t>(*kind) == 1 ? TUmlLineKind::Has : TUmlLineKind::Inheritance;
        // Ends are looked up by class name through the model.
        line.FromClass = &into.FindOrCreate(*from, {});
        line.ToClass = &into.FindOrCreate(*to, {});
        into.AddLoadedConnection(line);
    }
    return true;
}

}  // namespace

std::array<char, ClgHeaderSize> TClgHeader::ToBytes() const {
    std::array<char, ClgHeaderSize> bytes{};
    PutText(bytes.data() + kVersionOffset, kVersionSize, Version);
    // The double's in-memory bytes are copied as they are, with no byte-order conversion.
    std::memcpy(bytes.data() + kCreatedOffset, &Created, sizeof Created);
    PutText(bytes.data() + kCreatedByOffset, kNameSize, CreatedBy);
    std::memcpy(bytes.data() + kModifiedOffset, &Modified, sizeof Modified);
    PutText(bytes.data() + kModifiedByOffset, kNameSize, ModifiedBy);
    return bytes;
}

// `bytes` must hold at least ClgHeaderSize bytes; ParseClg guarantees this through Take.
TClgHeader TClgHeader::FromBytes(const char* bytes) {
    TClgHeader header;
    header.Version = GetText(bytes + kVersionOffset, kVersionSize);
    std::memcpy(&header.Created, bytes + kCreatedOffset, sizeof header.Created);
    header.CreatedBy = GetText(bytes + kCreatedByOffset, kNameSize);
    std::memcpy(&header.Modified, bytes + kModifiedOffset, sizeof header.Modified);
    header.ModifiedBy = GetText(bytes + kModifiedByOffset, kNameSize);
    return header;
}

double DateTimeToDays(const QDateTime& moment) {
    // The epoch is taken in the moment's own time zone, so the fraction is the local time of day;
    // noon on 1 January 1900 gives 2.5.
    const QDateTime epoch(QDate(1899, 12, 30), QTime(0, 0), moment.timeZone());
    const qint64 ms = epoch.msecsTo(moment);
    return static_cast<double>(ms) / static_cast<double>(kMsPerDay);
}

QDateTime DaysToDateTime(double days) {
    const QDateTime epoch(QDate(1899, 12, 30), QTime(0, 0));
    // Milliseconds are truncated toward zero; 2.5 becomes 216000000 ms, which is noon on 1 January
    // 1900.
    return epoch.addMSecs(static_cast<qint64>(days * static_cast<double>(kMsPerDay)));
}

std::string SaveGraph(const TUmlChartModel& model) {
    std::string out;
    PutInt(out, static_cast<std::int32_t>(model.Classes().size()));
    for (const auto& box : model.Classes()) {
        for (int value : {box->Left, box->Top, box->Width, box->Height})
            PutInt(out, value);
        PutString(out, box->Name);
        PutString(out, box->FileName);
        PutInt(out, static_cast<std::int32_t>(box->Members.size()));
        for (const auto& member : box->Members)
            PutString(out, member);
    }
    PutInt(out, static_cast<std::int32_t>(model.Connections().size()));
    // Every connection must have both end classes set; their names are written so the reader can
    // match the lines back to classes.
    for (const auto& line : model.Connections()) {
        for (int value : {line->XEnds[0], line->YEnds[0], line->XEnds[1], line->YEnds[1],
                          line->ArrowDirection, static_cast<int>(line->LineKind)})
            PutInt(out, value);
        PutString(out, line->FromClass->Name);
        PutString(out, line->ToClass->Name);
    }
    return out;
}

std::string ClgImage(const TClgHeader& header, const TUmlChartModel& model) {
    std::string out;
    // The header size is written first so that a reader can skip a header whose size it does not
    // know.
    PutInt(out, ClgHeaderSize);
    const auto bytes = header.ToBytes();
    out.append(bytes.data(), bytes.size());
    return out + SaveGraph(model);
}

TClgReadResult ParseClg(const std::string& bytes, TUmlChartModel& into) {
    TClgReadResult result;
    into.Clear();
    TClgReader reader(bytes);
    const auto headerSize = reader.Int();
    if (!headerSize) return result;
    // Three cases: a size of 108 is parsed as a header; any other positive size is skipped (64
    // skips 64 bytes) and gives ReadOtherVersion; zero or a negative size skips nothing, and the
    // classes follow at once.
    if (*headerSize == ClgHeaderSize) {
        const char* header = reader.Take(ClgHeaderSize);
        if (!header) return result;
        result.Header = TClgHeader::FromBytes(header);
        result.HasHeader = true;
    } else if (*headerSize > 0 && !reader.Take(static_cast<std::size_t>(*headerSize))) {
        return result;
    }
    // Bytes left after the connections are ignored. A failure here still leaves HasHeader and
    // Header set if the header was read.
    if (!ReadClasses(reader, into) || !ReadConnections(reader, into)) {
        into.Clear();
        return result;
    }
    result.Status = result.HasHeader ? TClgReadStatus::Read : TClgReadStatus::ReadOtherVersion;
    return result;
}

TClgReadResult ReadClgFile(const std::string& fileName, TUmlChartModel& into) {
    std::string bytes;
    try {
        bytes = ReadWholeFile(fileName);
    } catch (const std::runtime_error&) {
        // Only a read failure reported as std::runtime_error is caught, and in that case the model
        // is left unchanged.
        return {};
    }
    return ParseClg(bytes, into);
}

bool WriteClgFile(const std::string& fileName, const TClgHeader& header,
                  const TUmlChartModel& model) {
    try {
        SafeWriteFile(fileName, ClgImage(header, model));
        return true;
    } catch (const std::runtime_error&) {
        return false;
    }
}
