// The PCF format: a table of contents, then tables (properties, accelerators, metrics, bitmaps,
// encodings, ...), each starting with a format word that gives its byte order, bit order and
// row padding.
#include "tools/fontbuild/pcf_font.h"

#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "platform/kit/whole_file.h"

namespace {

// Turns a packed or plain PCF file into a PcfFont that can be asked for single pixels. readPcfFont
// checks and loads the file and hands its bytes to decodePcfFont, which unpacks them if need be,
// maps the table of contents and gives a Reader on each table to the four read functions. Metrics
// come first, because they create the glyphs that bitmaps and encodings refer to. Bitmaps are not
// copied out: each glyph keeps a position in the font's own bytes, and inkAt looks there. Damage
// found while decoding is thrown as BadFont and leaves decodePcfFont as an error text.
constexpr std::uint32_t tableAccelerators = 1 << 1;
constexpr std::uint32_t tableMetrics = 1 << 2;
constexpr std::uint32_t tableBitmaps = 1 << 3;
constexpr std::uint32_t tableEncodings = 1 << 5;
constexpr std::uint32_t tableBdfAccelerators = 1 << 8;

constexpr std::uint32_t formatBigEndianBytes = 1 << 2;
constexpr std::uint32_t formatMostSignificantBitFirst = 1 << 3;
constexpr std::uint32_t formatCompressedMetrics = 0x100;

// Thrown from any depth of the decoding and caught in decodePcfFont, so its text is what the user
// reads after "cannot read the font".
struct BadFont : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// What is said of a file that is, or unpacks to, more than PCF_FILE_LIMIT bytes.
std::string largerThanAnyFont(const char* how) {
    return "larger than " + std::to_string(PCF_FILE_LIMIT >> 20) + " MiB" + how + ", more than any font";
}

// What is said of a glyph or a font reaching further than PCF_LARGEST_SIDE.
std::string tooLarge(const char* what) {
    return std::string(what) + " beyond " + std::to_string(PCF_LARGEST_SIDE) +
           " pixels, more than the game's fonts take";
}

// Reads fields from one table, in the table's byte order, never past its end.
class Reader {
public:
    // The sizes in the table of contents include padding, which the last table may lack; only
    // the fields actually read need to lie in the file.
    Reader(const std::vector<std::uint8_t>& data, std::size_t offset, std::size_t size)
        : data_(data), pos_(offset), end_(offset + size) {
        if (offset > data.size()) throw BadFont("table beyond the end");
        // The check above keeps this subtraction from wrapping. In 150 bytes, a table at 100 that
        // claims 64 ends at 150 instead of 164.
        end_ = offset + std::min(size, data.size() - offset);
        // The format word is little-endian whatever order it announces, so it is read before
        // bigEndian() can be asked. This also leaves the position on the table's first field.
        format_ = littleEndian32();
    }
    std::uint32_t format() const { return format_; }
    bool bigEndian() const { return (format_ & formatBigEndianBytes) != 0; }

    std::uint32_t u32() {
        need(4);
        const std::uint8_t* p = data_.data() + pos_;
        pos_ += 4;
        if (bigEndian()) {
            return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
        }
        return (std::uint32_t{p[3]} << 24) | (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[1]} << 8) | p[0];
    }
    std::int32_t i32() { return static_cast<std::int32_t>(u32()); }
    std::int16_t i16() {
        need(2);
        const std::uint8_t* p = data_.data() + pos_;
        pos_ += 2;
        // The cast brings back the sign: the big-endian bytes FF FE make 65534 as an int and -2
        // here. Callers that want an unsigned value cast the result again.
        return static_cast<std::int16_t>(bigEndian() ? (p[0] << 8) | p[1] : (p[1] << 8) | p[0]);
    }
    std::uint8_t u8() {
        need(1);
        return data_[pos_++];
    }
    void skip(std::size_t n) {
        need(n);
        pos_ += n;
    }
    std::size_t position() const { return pos_; }
    std::size_t end() const { return end_; }

private:
    std::uint32_t littleEndian32() {
        need(4);
        const std::uint8_t* p = data_.data() + pos_;
        pos_ += 4;
        return (std::uint32_t{p[3]} << 24) | (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[1]} << 8) | p[0];
    }
    void need(std::size_t n) const {
        // Compared with what is left, not as pos_ + n, which could wrap for a huge n; pos_ never
        // passes end_.
        if (n > end_ - pos_) throw BadFont("table cut short");
    }
    // A reference, so a Reader must not outlive the bytes it reads. Passing one by value copies
    // just the position and limits.
    const std::vector<std::uint8_t>& data_;
    std::size_t pos_, end_;
    std::uint32_t format_ = 0;
};

// The bytes a gzip file unpacks to, at most PCF_FILE_LIMIT: a small file may unpack to
// gigabytes. Every member is read, as zlib's own gzread reads them, and what follows the last
// one is left, as it does.
std::vector<std::uint8_t> gunzip(const std::vector<std::uint8_t>& packed) {
    z_stream stream{};
    // Adding 16 to the window bits makes zlib expect a gzip header and trailer instead of its own
    // format.
    if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK) throw BadFont("cannot unpack: out of memory");
    std::vector<std::uint8_t> bytes;
    std::uint8_t block[65536];
    stream.next_in = const_cast<Bytef*>(packed.data());
    stream.avail_in = static_cast<uInt>(packed.size());
    int status = Z_OK;
    // Input that stops early ends the loop too: with nothing left to consume, inflate returns
    // Z_BUF_ERROR, which is reported below as damage.
    while (status == Z_OK) {
        stream.next_out = block;
        stream.avail_out = sizeof block;
        status = inflate(&stream, Z_NO_FLUSH);
        bytes.insert(bytes.end(), block, block + (sizeof block - stream.avail_out));
        // Checked after each block, so the result outgrows the limit by at most one block before
        // unpacking stops.
        if (bytes.size() > PCF_FILE_LIMIT) break;
        // Another member after this one's end.
        const bool another = stream.avail_in >= 2 && stream.next_in[0] == 0x1f && stream.next_in[1] == 0x8b;
        // The reset returns Z_OK, which keeps the loop going, and leaves next_in at the new
        // member. Without one, Z_STREAM_END stands and ends the loop.
        if (status == Z_STREAM_END && another) status = inflateReset(&stream);
    }
    inflateEnd(&stream);
    if (bytes.size() > PCF_FILE_LIMIT)
        throw BadFont(largerThanAnyFont(" unpacked"));
    if (status != Z_STREAM_END) throw BadFont("damaged gzip data");
    return bytes;
}

struct TableEntry {
    std::uint32_t offset, size;
};

void readMetrics(Reader r, PcfFont& font) {
    bool compressed = (r.format() & formatCompressedMetrics) != 0;
    // The compressed form has a 16-bit count. The cast keeps 40000 from being taken as -25536.
    std::size_t count = compressed ? static_cast<std::uint16_t>(r.i16()) : r.u32();
    // Tested before the resize, so a damaged count cannot ask for a huge allocation. Encodings
    // name glyphs by 16-bit index and could reach no more.
    if (count > 65536) throw BadFont("too many glyphs");
    font.glyphs.resize(count);
    for (PcfGlyph& g : font.glyphs) {
        if (compressed) {
            // Compressed metrics are bytes offset by 0x80: 0x85 is 5 and 0x7E is -2.
            g.leftBearing = r.u8() - 0x80;
            g.rightBearing = r.u8() - 0x80;
            g.advance = r.u8() - 0x80;
            g.ascent = r.u8() - 0x80;
            g.descent = r.u8() - 0x80;
        } else {
            g.leftBearing = r.i16();
            g.rightBearing = r.i16();
            g.advance = r.i16();
            g.ascent = r.i16();
            g.descent = r.i16();
            r.skip(2);  // attributes
        }
        // readBitmaps casts both sides to size_t, where a negative one would become enormous.
        if (g.width() < 0 || g.height() < 0) throw BadFont("bad glyph metrics");
        if (g.width() > PCF_LARGEST_SIDE || g.height() > PCF_LARGEST_SIDE) throw BadFont(tooLarge("a glyph"));
    }
}

void readBitmaps(Reader r, PcfFont& font) {
    std::size_t count = r.u32();
    if (count != font.glyphs.size()) throw BadFont("bitmaps and metrics disagree");
    std::vector<std::uint32_t> offsets(count);
    for (auto& o : offsets) o = r.u32();
    // The bitmaps' total size under each of the four row paddings; the low two bits of the format
    // tell which one applies to this file.
    std::uint32_t sizes[4];
    for (auto& s : sizes) s = r.u32();
    // Rows are padded to a multiple of 1, 2, 4 or 8 bytes; the scan unit below is coded the same
    // way in bits 4 and 5.
    const unsigned padBytes = 1u << (r.format() & 3);
    font.unitBytes = 1u << ((r.format() >> 4) & 3);
    font.mostSignificantFirst = (r.format() & formatMostSignificantBitFirst) != 0;
    font.swapInUnits = font.unitBytes > 1 && r.bigEndian() != font.mostSignificantFirst;
    // A unit wider than a row's padding would take its bytes from beyond the row.
    if (font.unitBytes > padBytes) throw BadFont("bad bitmap format");
    const std::size_t bitsStart = r.position();
    const std::size_t bitsSize = sizes[r.format() & 3];
    if (bitsSize > r.end() - bitsStart) throw BadFont("bitmaps cut short");

    for (std::size_t i = 0; i < count; ++i) {
        PcfGlyph& g = font.glyphs[i];
        // Whole bytes for the width, rounded up to the padding: 10 columns need 2 bytes, which
        // take 4 when rows are padded to 4.
        g.rowBytes = ((static_cast<std::size_t>(g.width()) + 7) / 8 + padBytes - 1) / padBytes * padBytes;
        // The first test keeps bitsSize - offsets[i] from wrapping. inkAt checks no bounds and
        // relies on this one.
        if (offsets[i] > bitsSize || g.rowBytes * static_cast<std::size_t>(g.height()) > bitsSize - offsets[i])
            throw BadFont("glyph beyond the bitmaps");
        // Counted from the start of the font's bytes, not of the table, since inkAt indexes those
        // bytes directly.
        g.bitsAt = bitsStart + offsets[i];
    }
}

void readEncodings(Reader r, PcfFont& font) {
    int firstColumn = r.i16(), lastColumn = r.i16(), firstRow = r.i16(), lastRow = r.i16();
    unsigned defaultChar = static_cast<std::uint16_t>(r.i16());
    // Within these ranges the table has at most 256 × 256 entries and the codes below stay under
    // 65536.
    if (firstColumn > lastColumn || firstRow > lastRow || lastColumn > 255 || lastRow > 255 || firstColumn < 0 ||
        firstRow < 0) {
        throw BadFont("bad encoding ranges");
    }
    for (int row = firstRow; row <= lastRow; ++row) {
        for (int column = firstColumn; column <= lastColumn; ++column) {
            auto index = static_cast<std::uint16_t>(r.i16());
            // 0xFFFF marks a code without a glyph; it gets no entry in the map.
            if (index == 0xFFFF) continue;
            if (index >= font.glyphs.size()) throw BadFont("encoding names a missing glyph");
            // The row is the code's high byte: row 0x20, column 0x1C is code 0x201C. A one-byte
            // font uses row 0 alone.
            font.encoding[static_cast<unsigned>(row * 256 + column)] = index;
        }
    }
    // A default character that has no glyph itself is ignored, and the field keeps its initial
    // value.
    if (font.encoding.count(defaultChar)) font.defaultChar = defaultChar;
}

void readAccelerators(Reader r, PcfFont& font) {
    r.skip(8);  // flags and padding
    const std::int32_t ascent = r.i32(), descent = r.i32();
    for (const std::int32_t side : {ascent, descent})
        if (side > PCF_LARGEST_SIDE || side < -PCF_LARGEST_SIDE) throw BadFont(tooLarge("the font's ascent or descent"));
    font.ascent = ascent;
    font.descent = descent;
}

}  // namespace

// Column and row must lie inside the glyph, counted from its top left corner; nothing is checked
// here.
bool PcfFont::inkAt(const PcfGlyph& glyph, int column, int row) const {
    // Within a scan unit the bytes come in the table's byte order; when that differs from its
    // bit order they are swapped.
    std::size_t byteIndex = static_cast<std::size_t>(column) / 8;
    // Mirrors the byte within its unit: with units of 4, byte 1 becomes 2 and byte 5 becomes 6. A
    // unit is no wider than the padding, so the result stays in the row.
    if (swapInUnits) byteIndex = byteIndex / unitBytes * unitBytes + (unitBytes - 1 - byteIndex % unitBytes);
    const std::uint8_t byte = bytes[glyph.bitsAt + glyph.rowBytes * static_cast<std::size_t>(row) + byteIndex];
    const int bit = mostSignificantFirst ? 7 - column % 8 : column % 8;
    return ((byte >> bit) & 1) != 0;
}

std::optional<PcfFont> decodePcfFont(const std::vector<std::uint8_t>& file, std::string& error) {
    try {
        PcfFont font;
        // Told by the gzip signature, not by the file's name, so an unpacked font is read as well.
        const bool packed = file.size() >= 2 && file[0] == 0x1f && file[1] == 0x8b;
        font.bytes = packed ? gunzip(file) : file;
        const std::vector<std::uint8_t>& data = font.bytes;
        if (data.size() < 8 || data[0] != 1 || data[1] != 'f' || data[2] != 'c' || data[3] != 'p') {
            throw BadFont("not a PCF font");
        }
        std::uint32_t tableCount = data[4] | (data[5] << 8) | (data[6] << 16) | (std::uint32_t{data[7]} << 24);
        // The header takes 8 bytes and each entry 16, so 3 tables need at least 56 bytes. This
        // lets the loop below read entries without further checks.
        if (tableCount > 64 || data.size() < 8 + 16 * std::size_t{tableCount}) throw BadFont("bad table of contents");
        std::map<std::uint32_t, TableEntry> tables;
        for (std::uint32_t i = 0; i < tableCount; ++i) {
            const std::uint8_t* e = data.data() + 8 + 16 * i;
            auto le32 = [](const std::uint8_t* p) {
                return std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) |
                       (std::uint32_t{p[3]} << 24);
            };
            // An entry holds type, format, size and offset, in that order. The format is passed
            // over, as each table repeats it at its start; of two entries of one type the later
            // wins.
            tables[le32(e)] = TableEntry{le32(e + 12), le32(e + 8)};
        }
        auto table = [&](std::uint32_t type) {
            auto it = tables.find(type);
            if (it == tables.end()) throw BadFont("a table is missing");
            return Reader(data, it->second.offset, it->second.size);
        };
        readMetrics(table(tableMetrics), font);
        readBitmaps(table(tableBitmaps), font);
        readEncodings(table(tableEncodings), font);
        // The BDF accelerators are preferred where the font has them; the plain ones serve
        // otherwise.
        readAccelerators(table(tables.count(tableBdfAccelerators) ? tableBdfAccelerators : tableAccelerators),
                         font);
        return font;
    } catch (const BadFont& e) {
        error = e.what();
        return std::nullopt;
    }
}

// The caller passes error empty: text already in it would stop the reading loop before its first
// read. missing is set only when no such file exists, which lets fontbuild pass over that size yet
// stop at other failures.
std::optional<PcfFont> readPcfFont(const std::string& path, std::string& error, bool& missing) {
    missing = false;
    // Opened without waiting for a pipe's writer, and looked at before anything is read.
    const int fd = openWithoutWaiting(path.c_str(), O_RDONLY);
    if (fd < 0) {
        // Taken before strerror, which may change errno.
        missing = errno == ENOENT;
        error = std::strerror(errno);
        return std::nullopt;
    }
    const std::string tooLong = largerThanAnyFont("");
    struct stat status;
    std::vector<std::uint8_t> file;
    // Asks about the open descriptor, not the path, so what is checked is what is then read, even
    // if the name is given to another file meanwhile.
    if (::fstat(fd, &status) != 0) {
        error = std::strerror(errno);
    } else if (!S_ISREG(status.st_mode)) {
        error = "not a regular file";
    } else if (static_cast<unsigned long long>(status.st_size) > PCF_FILE_LIMIT) {
        error = tooLong;
    } else {
        std::uint8_t block[65536];
        while (error.empty()) {
            const ssize_t got = ::read(fd, block, sizeof block);
            // A signal interrupted the read before it got any bytes; it is simply tried again.
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) {
                if (got < 0) error = std::strerror(errno);
                break;
            }
            file.insert(file.end(), block, block + got);
            // A file that grew since it was looked at.
            if (file.size() > PCF_FILE_LIMIT) error = tooLong;
        }
    }
    ::close(fd);
    if (!error.empty()) return std::nullopt;
    return decodePcfFont(file, error);
}
