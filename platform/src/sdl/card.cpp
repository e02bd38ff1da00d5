// The real card: the folder "card-a" in the player's data folder. Each file is a regular file of
// its card name, its status record beside it in "<name>.status" (20 big-endian bytes); writes
// replace a file whole (WriteFileAtomically). Room: kCardBlocks sectors and kCardEntries files,
// less the files there, and no more than the host's free space.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "card_backend.h"
#include "file_io.h"
#include "platform/console.h"
#include "platform/log.h"

namespace plat::detail {
namespace {

// Size of a whole status record; ReadStatus rejects a record of any other length.
constexpr size_t kStatusBytes = 20;

// Writes the highest byte first whatever the machine's own order, so the records read the same on
// each host: 0x01020304 becomes 01 02 03 04.
void Put32(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v >> 24);
    p[1] = static_cast<uint8_t>(v >> 16);
    p[2] = static_cast<uint8_t>(v >> 8);
    p[3] = static_cast<uint8_t>(v);
}
uint32_t Get32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 |
           p[3];
}

// Files are known by number through m_Open, whose slots hold card names. Calls with a number look
// up the name and open the file afresh, so no host file stays open between calls. Probe must run
// first, as it sets the folder on which the other paths are built.
class SdlCardBackend final : public CardBackend {
public:
    int Probe(int32_t& memorySize, int32_t& sectorSize) override {
        std::string data = UserDataFolder();
        m_Folder = data.empty() ? "" : data + "/card-a";
        struct stat st {};
        // lstat does not follow links, so a symbolic link in place of the folder is refused.
        // Creating, replacing and removing files needs write and search permission as well as
        // read.
        if (m_Folder.empty() || !MakeFolders(m_Folder) || lstat(m_Folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) ||
            access(m_Folder.c_str(), R_OK | W_OK | X_OK) != 0) {
            // Reported once for the life of the object, however often the card is probed.
            if (!m_Warned)
                Error("moxolar: the memory card folder %s cannot be used\n",
                      m_Folder.empty() ? "(no home folder)" : m_Folder.c_str());
            m_Warned = true;
            return CARD_IO_ERROR;
        }
        // The size is in megabits: 2048 sectors of 8192 bytes, for example, would give 128.
        memorySize = kCardBlocks * kCardSectorSize * 8 / (1024 * 1024);
        sectorSize = kCardSectorSize;
        return CARD_READY;
    }
    // Tests only whether Probe could form a folder path; it does not look at the disk again.
    int Mount() override { return m_Folder.empty() ? CARD_NO_CARD : CARD_READY; }
    int Check() override { return CARD_READY; }
    int Unmount() override {
        // All file numbers given out before become invalid.
        m_Open.clear();
        return CARD_READY;
    }
    int Format() override {
        // Names(true) includes the status records, so none is left to attach itself to a later
        // file of the same name. The list is complete before the first unlink, so the folder does
        // not change while it is being read.
        for (const std::string& name : Names(true)) unlink(Path(name).c_str());
        m_Open.clear();
        return CARD_READY;
    }
    int Open(const std::string& name, int& fileNo) override {
        int64_t size = 0;
        FILE* f = OpenRegularFile(Path(name), &size);
        // Only an I/O error is told apart; other reasons for failing to open count as a missing
        // file.
        if (!f) return errno == EIO ? CARD_IO_ERROR : CARD_NO_FILE;
        fclose(f);
        fileNo = Remember(name);
        return CARD_READY;
    }
    // A file number names the file, not the handle: it stays valid after the close, for the
    // status calls that follow a write.
    int Close(int) override { return CARD_READY; }
    int Create(const std::string& name, int size, int& fileNo) override {
        struct stat st {};
        // lstat also finds a link whose target is gone, so that name counts as taken.
        if (lstat(Path(name).c_str(), &st) == 0) return CARD_EXISTS;
        int32_t bytes = 0, entries = 0;
        int r = FreeBlocks(bytes, entries);
        if (r != CARD_READY) return r;
        // The size is compared in bytes with free space counted in whole sectors; a new file also
        // needs one free entry.
        if (entries < 1 || bytes < size) return CARD_NO_ROOM;
        // The file gets its full length at once, filled with zeros. Write needs this, as it only
        // changes bytes inside the existing size.
        std::vector<uint8_t> zero(static_cast<size_t>(size), 0);
        if (!WriteFileAtomically(Path(name), zero.data(), zero.size())) return CARD_IO_ERROR;
        CardFileStatus status;
        status.length = static_cast<uint32_t>(size);
        // The result is not checked: without a record GetStatus still answers, with default
        // values.
        WriteStatus(name, status);
        fileNo = Remember(name);
        return CARD_READY;
    }
    int Read(int fileNo, void* buffer, int length, int offset) override {
        std::string name = NameOf(fileNo);
        if (name.empty()) return CARD_NO_FILE;
        int64_t size = 0;
        FILE* f = OpenRegularFile(Path(name), &size);
        if (!f) return errno == EIO ? CARD_IO_ERROR : CARD_NO_FILE;
        int r = CARD_READY;
        // Added in 64 bits so that the sum cannot overflow. A range past the end is refused before
        // anything is read: offset 8000 with length 200 in a file of 8192 bytes gives
        // CARD_NO_FILE.
        if (static_cast<int64_t>(offset) + length > size) {
            r = CARD_NO_FILE;
        } else if (fseek(f, offset, SEEK_SET) != 0 ||
                   fread(buffer, 1, static_cast<size_t>(length), f) != static_cast<size_t>(length)) {
            Error("moxolar: cannot read the memory card file %s\n", name.c_str());
            r = CARD_IO_ERROR;
        }
        fclose(f);
        return r;
    }
    // Changes part of a file by reading all of it, patching the copy in memory and replacing the
    // file, so an interrupted write does not leave a half-changed one.
    int Write(int fileNo, const void* buffer, int length, int offset) override {
        std::string name = NameOf(fileNo);
        if (name.empty()) return CARD_NO_FILE;
        int64_t size = 0;
        FILE* f = OpenRegularFile(Path(name), &size);
        if (!f) return errno == EIO ? CARD_IO_ERROR : CARD_NO_FILE;
        std::vector<uint8_t> bytes;
        // The range must lie inside the file, which therefore never grows here. The upper limit
        // keeps a file larger than the whole card from being loaded into memory.
        bool ok = size >= static_cast<int64_t>(offset) + length && size <= kCardBlocks * kCardSectorSize;
        if (ok) {
            bytes.resize(static_cast<size_t>(size));
            ok = fread(bytes.data(), 1, bytes.size(), f) == bytes.size();
        }
        fclose(f);
        if (!ok) return CARD_WRITE_FAILED;
        std::memcpy(bytes.data() + offset, buffer, static_cast<size_t>(length));
        if (!WriteFileAtomically(Path(name), bytes.data(), bytes.size())) return CARD_WRITE_FAILED;
        CardFileStatus status;
        // Only an existing, readable record gets the new time; a write does not create one.
        if (ReadStatus(name, status)) {
            status.modifiedTime = static_cast<uint32_t>(time(nullptr));
            WriteStatus(name, status);
        }
        return CARD_READY;
    }
    int GetStatus(int fileNo, CardFileStatus& status) override {
        std::string name = NameOf(fileNo);
        if (name.empty()) return CARD_NO_FILE;
        status = CardFileStatus{};
        ReadStatus(name, status);  // a missing or short record reads as a new one
        int64_t size = 0;
        if (FILE* f = OpenRegularFile(Path(name), &size)) {
            fclose(f);
            // The length is not part of the record and comes from the file itself. If the file
            // cannot be opened, the default length stays and the call still succeeds.
            status.length = static_cast<uint32_t>(size);
        }
        return CARD_READY;
    }
    int SetStatus(int fileNo, const CardFileStatus& status) override {
        std::string name = NameOf(fileNo);
        if (name.empty()) return CARD_NO_FILE;
        return WriteStatus(name, status) ? CARD_READY : CARD_WRITE_FAILED;
    }
    // The file goes first and its record only after that succeeded, so a failed delete keeps the
    // record.
    int Delete(const std::string& name) override {
        if (unlink(Path(name).c_str()) != 0) return errno == ENOENT ? CARD_NO_FILE : CARD_IO_ERROR;
        unlink((Path(name) + ".status").c_str());
        // The slot is emptied, not erased, because erasing would shift the numbers of the files
        // after it.
        for (std::string& open : m_Open)
            if (open == name) open.clear();
        return CARD_READY;
    }
    int FreeBlocks(int32_t& bytesFree, int32_t& entriesFree) override {
        int usedBlocks = 0, usedEntries = 0;
        for (const std::string& name : Names(false)) {
            struct stat st {};
            if (lstat(Path(name).c_str(), &st) != 0) continue;
            // Rounds up to whole sectors: with 8192-byte sectors, 8193 bytes take two and an empty
            // file takes none. Status records are not counted.
            usedBlocks += static_cast<int>((st.st_size + kCardSectorSize - 1) / kCardSectorSize);
            ++usedEntries;
        }
        // Held at 0, since files put in the folder from outside could exceed the card's size.
        int64_t bytes = static_cast<int64_t>(std::max(0, kCardBlocks - usedBlocks)) * kCardSectorSize;
        struct statvfs vfs {};
        if (statvfs(m_Folder.c_str(), &vfs) == 0) {
            int64_t host = static_cast<int64_t>(vfs.f_bavail) * static_cast<int64_t>(vfs.f_frsize);
            // A write makes a whole new copy beside the old file.
            host = host / kCardSectorSize * kCardSectorSize;
            if (host < bytes) bytes = host;
        }
        // The value cannot exceed the card's own size, so a large host disk does not overflow the
        // 32 bits.
        bytesFree = static_cast<int32_t>(bytes);
        entriesFree = std::max(0, kCardEntries - usedEntries);
        return CARD_READY;
    }

private:
    std::string Path(const std::string& name) const { return m_Folder + "/" + name; }

    // The card's files (card names), and with everything also their status records.
    std::vector<std::string> Names(bool everything) const {
        std::vector<std::string> names;
        DIR* d = opendir(m_Folder.c_str());
        if (!d) return names;
        while (dirent* e = readdir(d)) {
            std::string n = e->d_name;
            if (n == "." || n == "..") continue;
            // ".status" has 7 characters. The part before it must itself be a valid card name, so
            // unrelated files in the folder are not listed and Format leaves them alone.
            if (ValidCardName(n.c_str()) || (everything && n.size() > 7 && n.compare(n.size() - 7, 7, ".status") == 0 &&
                                             ValidCardName(n.substr(0, n.size() - 7).c_str())))
                names.push_back(n);
        }
        closedir(d);
        return names;
    }

    // One name has one number: an open file gets its old number back, otherwise the first emptied
    // slot is used. With files 0, 1 and 2, deleting 1 makes the next new file number 1.
    int Remember(const std::string& name) {
        for (size_t i = 0; i < m_Open.size(); ++i)
            if (m_Open[i] == name) return static_cast<int>(i);
        for (size_t i = 0; i < m_Open.size(); ++i)
            if (m_Open[i].empty()) {
                m_Open[i] = name;
                return static_cast<int>(i);
            }
        m_Open.push_back(name);
        return static_cast<int>(m_Open.size() - 1);
    }
    // Empty for a number out of range and for a deleted file's slot; callers turn that into
    // CARD_NO_FILE.
    std::string NameOf(int fileNo) const {
        return fileNo >= 0 && static_cast<size_t>(fileNo) < m_Open.size() ? m_Open[static_cast<size_t>(fileNo)] : "";
    }

    // Record: banner format, 0, icon format (16), icon address, comment address, icon speed (16),
    // 0, 0, modified time.
    bool ReadStatus(const std::string& name, CardFileStatus& status) const {
        std::string bytes;
        // A missing or wrongly sized record returns before status is touched, so the caller's
        // defaults remain.
        if (!ReadSmallFile(Path(name) + ".status", 64, bytes) || bytes.size() != kStatusBytes) return false;
        const uint8_t* p = reinterpret_cast<const uint8_t*>(bytes.data());
        status.bannerFormat = p[0];
        status.iconFormat = static_cast<uint16_t>(p[2] << 8 | p[3]);
        status.iconAddress = Get32(p + 4);
        status.commentAddress = Get32(p + 8);
        status.iconSpeed = static_cast<uint16_t>(p[12] << 8 | p[13]);
        status.modifiedTime = Get32(p + 16);
        return true;
    }
    bool WriteStatus(const std::string& name, const CardFileStatus& status) const {
        // Starts as zeros, which fills bytes 1, 14 and 15 that no field uses. The layout must
        // match ReadStatus.
        uint8_t p[kStatusBytes] = {};
        p[0] = status.bannerFormat;
        p[2] = static_cast<uint8_t>(status.iconFormat >> 8);
        p[3] = static_cast<uint8_t>(status.iconFormat);
        Put32(p + 4, status.iconAddress);
        Put32(p + 8, status.commentAddress);
        p[12] = static_cast<uint8_t>(status.iconSpeed >> 8);
        p[13] = static_cast<uint8_t>(status.iconSpeed);
        Put32(p + 16, status.modifiedTime);
        return WriteFileAtomically(Path(name) + ".status", p, sizeof p);
    }

    std::string m_Folder;
    bool m_Warned = false;
    std::vector<std::string> m_Open;
};

}  // namespace

CardBackend& SdlCard() {
    // The one card object lasts for the whole program, so file numbers and the warning flag are
    // shared by all callers.
    static SdlCardBackend card;
    return card;
}

}  // namespace plat::detail
