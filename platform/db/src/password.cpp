// Database passwords are kept as a salted, stretched hash in the layer's own
// table, so that a database refuses any other password the way the stored
// files always did, without the password being readable from the file.

#include "internal.h"

#include <platform/db/test_rounds.h>

#include <platform/files.h>
#include <platform/ini.h>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <sqlite3.h>

#include <atomic>
#include <deque>
#include <mutex>

namespace platform::db::Internal {

namespace {

// The work factor recommended today for PBKDF2 over HMAC-SHA-256. A hash
// keeps the count it was made with, so hashes made with fewer rounds by
// earlier versions (4096) are still read.
constexpr int kIterations = 600000;
constexpr std::size_t kSaltBytes = 16;
constexpr std::size_t kHashBytes = 32;
// The most work a stored hash may ask for: a damaged or hostile file must not
// hold the program up for minutes before it is refused.
constexpr int kMostIterations = 4 * kIterations;

// The rounds new hashes are made with: today's work factor, fewer only in
// test programs that ask (setNewPasswordRoundsForTests).
std::atomic<int> g_newHashRounds{kIterations};

std::vector<uint8_t> blobColumn(sqlite3_stmt* statement, int column)
{
    auto* bytes = static_cast<const uint8_t*>(sqlite3_column_blob(statement, column));
    int size = sqlite3_column_bytes(statement, column);
    return bytes ? std::vector<uint8_t>(bytes, bytes + size) : std::vector<uint8_t>{};
}

// The hashes this process made or accepted, with their passwords: the
// program opens the same databases again and again, and each check at
// today's work factor costs a noticeable fraction of a second. Only
// accepted passwords are kept, so guessing stays as slow as ever.
class AcceptedHashes {
public:
    struct Entry {
        std::vector<uint8_t> salt;
        int iterations = 0;
        std::vector<uint8_t> hash;
        std::string password;
    };

    bool contains(const Entry& wanted)
    {
        std::lock_guard lock(m_mutex);
        for (const auto& entry : m_entries)
            if (entry.iterations == wanted.iterations && entry.salt == wanted.salt && entry.hash == wanted.hash &&
                entry.password == wanted.password)
                return true;
        return false;
    }

    void clear()
    {
        std::lock_guard lock(m_mutex);
        m_entries.clear();
    }

    void add(Entry entry)
    {
        std::lock_guard lock(m_mutex);
        if (m_entries.size() == kMostEntries)
            m_entries.pop_front();
        m_entries.push_back(std::move(entry));
    }

private:
    static constexpr std::size_t kMostEntries = 32;
    std::mutex m_mutex;
    std::deque<Entry> m_entries;
};

AcceptedHashes& acceptedHashes()
{
    static AcceptedHashes hashes;
    return hashes;
}

std::atomic<int> g_derivations{0};

// The checks this install has made at full cost, kept from run to run in an
// owner-only settings file: for each database (named by its salt) a tag, the
// HMAC under the install's own random key of the database's stored hash and
// the password accepted for it. A tag opens that file with that password
// only, and without the key nobody can make one; the password itself is
// never written. A database opened on another install, or whose hash or
// password changed, is checked at full cost again.
class RememberedChecks {
public:
    void setFile(std::string file)
    {
        std::lock_guard lock(m_mutex);
        m_file = std::move(file);
    }

    static void setUpHashing() { tagOf(std::vector<uint8_t>(kKeyBytes), AcceptedHashes::Entry{}); }

    bool holds(const AcceptedHashes::Entry& entry)
    {
        std::lock_guard lock(m_mutex);
        if (m_file.empty() || !fits(entry))
            return false;
        const platform::ini::Reader settings(m_file);
        const auto key = fromHex(settings.readString(kSection, kKeyName, ""));
        const auto tag = fromHex(settings.readString(kSection, nameOf(entry), ""));
        return key.size() == kKeyBytes && tag.size() == kTagBytes && constantTimeEqual(tagOf(key, entry), tag);
    }

    void remember(const AcceptedHashes::Entry& entry)
    {
        std::lock_guard lock(m_mutex);
        if (m_file.empty() || !fits(entry) || !ownerOnlyFile())
            return;
        auto key = fromHex(platform::ini::readString(m_file, kSection, kKeyName, ""));
        if (key.size() != kKeyBytes) {
            key = randomBytes(kKeyBytes);
            if (key.size() != kKeyBytes || !platform::ini::writeString(m_file, kSection, kKeyName, toHex(key)))
                return;
        }
        const std::string name = nameOf(entry);
        auto entries = platform::ini::sectionEntries(m_file, kSection);
        // Databases made and thrown away leave their tags: the oldest go.
        for (std::size_t i = 0; entries.size() > kMostTags && i < entries.size() - kMostTags; ++i)
            if (entries[i].first != kKeyName && entries[i].first != name)
                platform::ini::deleteKey(m_file, kSection, entries[i].first);
        platform::ini::writeString(m_file, kSection, name, toHex(tagOf(key, entry)));
    }

private:
    static constexpr std::string_view kSection = "Database Checks";
    static constexpr std::string_view kKeyName = "Key";
    static constexpr std::size_t kKeyBytes = 32;
    static constexpr std::size_t kTagBytes = 32;
    static constexpr std::size_t kMostSaltBytes = 64;
    static constexpr std::size_t kMostTags = 64;

    static bool fits(const AcceptedHashes::Entry& entry)
    {
        return !entry.salt.empty() && entry.salt.size() <= kMostSaltBytes;
    }

    static std::string nameOf(const AcceptedHashes::Entry& entry) { return "Salt " + toHex(entry.salt); }

    static std::vector<uint8_t> tagOf(const std::vector<uint8_t>& key, const AcceptedHashes::Entry& entry)
    {
        // Every part with its length, so that no two entries give one message.
        std::string message = "tqdb password check";
        auto add = [&message](const void* data, std::size_t size) {
            const auto length = static_cast<uint32_t>(size);
            message.append(reinterpret_cast<const char*>(&length), sizeof length);
            message.append(static_cast<const char*>(data), size);
        };
        add(entry.salt.data(), entry.salt.size());
        add(&entry.iterations, sizeof entry.iterations);
        add(entry.hash.data(), entry.hash.size());
        add(entry.password.data(), entry.password.size());
        std::vector<uint8_t> tag(EVP_MAX_MD_SIZE);
        unsigned int length = 0;
        if (!HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
                  reinterpret_cast<const unsigned char*>(message.data()), message.size(), tag.data(), &length))
            return {};
        OPENSSL_cleanse(message.data(), message.size());
        tag.resize(length);
        return tag;
    }

    // The file readable by its owner alone before a key goes into it. Its
    // folder is the program's settings folder, made at start-up: a folder
    // that has gone is not made again.
    bool ownerOnlyFile() const
    {
        if (!platform::fileExists(m_file) && !platform::writeFileAtomic(m_file, std::string_view()))
            return false;
        return platform::makeOwnerOnly(m_file);
    }

    static std::string toHex(const std::vector<uint8_t>& bytes)
    {
        static constexpr char kDigits[] = "0123456789abcdef";
        std::string text;
        for (uint8_t byte : bytes) {
            text += kDigits[byte >> 4];
            text += kDigits[byte & 15];
        }
        return text;
    }

    static std::vector<uint8_t> fromHex(std::string_view text)
    {
        auto digit = [](char c) {
            return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
        };
        std::vector<uint8_t> bytes;
        if (text.size() % 2 != 0)
            return bytes;
        for (std::size_t i = 0; i < text.size(); i += 2) {
            const int high = digit(text[i]), low = digit(text[i + 1]);
            if (high < 0 || low < 0)
                return {};
            bytes.push_back(static_cast<uint8_t>(high * 16 + low));
        }
        return bytes;
    }

    std::mutex m_mutex;
    std::string m_file;
};

RememberedChecks& rememberedChecks()
{
    static RememberedChecks checks;
    return checks;
}

} // namespace

std::vector<uint8_t> pbkdf2Sha256(std::string_view password, const std::vector<uint8_t>& salt, int iterations,
                                  std::size_t length)
{
    std::vector<uint8_t> out(length);
    g_derivations.fetch_add(1);
    if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), salt.data(),
                          static_cast<int>(salt.size()), iterations, EVP_sha256(), static_cast<int>(length),
                          out.data()) != 1)
        out.clear();
    return out;
}

std::vector<uint8_t> randomBytes(std::size_t count)
{
    std::vector<uint8_t> bytes(count);
    if (RAND_bytes(bytes.data(), static_cast<int>(count)) != 1)
        bytes.clear();
    return bytes;
}

bool constantTimeEqual(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
    return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

Status storePassword(sqlite3* handle, std::string_view password)
{
    if (password.empty())
        return Status::success();
    std::string create = "CREATE TABLE " + quoteIdentifier(kPasswordTable) +
                         " (salt BLOB NOT NULL, hash BLOB NOT NULL, iterations INTEGER NOT NULL)";
    if (sqlite3_exec(handle, create.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
        return Status::failure(lastError(handle));
    const int rounds = g_newHashRounds.load();
    auto salt = randomBytes(kSaltBytes);
    auto hash = salt.size() == kSaltBytes ? pbkdf2Sha256(password, salt, rounds, kHashBytes)
                                          : std::vector<uint8_t>{};
    if (hash.size() != kHashBytes)
        return Status::failure("The password could not be hashed.");
    Statement insert(handle, "INSERT INTO " + quoteIdentifier(kPasswordTable) +
                                 " (salt, hash, iterations) VALUES (?, ?, ?)");
    if (!insert.prepared())
        return Status::failure(insert.error());
    sqlite3_bind_blob(insert.get(), 1, salt.data(), static_cast<int>(salt.size()), SQLITE_TRANSIENT);
    sqlite3_bind_blob(insert.get(), 2, hash.data(), static_cast<int>(hash.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int(insert.get(), 3, rounds);
    if (insert.step() != SQLITE_DONE)
        return Status::failure(insert.error());
    AcceptedHashes::Entry entry{std::move(salt), rounds, std::move(hash), std::string(password)};
    rememberedChecks().remember(entry);
    acceptedHashes().add(std::move(entry));
    return Status::success();
}

Result<bool> passwordAccepted(sqlite3* handle, std::string_view password)
{
    Statement query(handle, "SELECT salt, hash, iterations FROM " + quoteIdentifier(kPasswordTable));
    if (!query.prepared()) {
        // Without the table the database was created without a password.
        Statement exists(handle, "SELECT 1 FROM sqlite_master WHERE name = ?");
        if (!exists.prepared() || !exists.bind({Value(std::string(kPasswordTable))}))
            return Result<bool>::failure(exists.error());
        int state = exists.step();
        if (state == SQLITE_DONE)
            return true;
        return Result<bool>::failure(query.error());
    }
    int state = query.step();
    if (state == SQLITE_DONE)
        return true;
    if (state != SQLITE_ROW)
        return Result<bool>::failure(query.error());
    AcceptedHashes::Entry entry{blobColumn(query.get(), 0), sqlite3_column_int(query.get(), 2),
                                blobColumn(query.get(), 1), std::string(password)};
    if (entry.iterations < 1 || entry.iterations > kMostIterations || entry.hash.size() != kHashBytes)
        return false;
    if (acceptedHashes().contains(entry))
        return true;
    if (!rememberedChecks().holds(entry)) {
        if (!constantTimeEqual(pbkdf2Sha256(password, entry.salt, entry.iterations, entry.hash.size()), entry.hash))
            return false;
        rememberedChecks().remember(entry);
    }
    acceptedHashes().add(std::move(entry));
    return true;
}

} // namespace platform::db::Internal

void platform::db::rememberPasswordChecksIn(std::string file)
{
    // The hash library sets itself up on its first use: at start-up, not
    // inside the first database open a user waits for.
    if (!file.empty())
        Internal::RememberedChecks::setUpHashing();
    Internal::rememberedChecks().setFile(std::move(file));
}

void platform::db::forgetAcceptedPasswordsForTests()
{
    Internal::acceptedHashes().clear();
}

int platform::db::passwordDerivationsForTests()
{
    return Internal::g_derivations.load();
}

void platform::db::setNewPasswordRoundsForTests(int rounds)
{
    if (rounds >= 1 && rounds <= Internal::kMostIterations)
        Internal::g_newHashRounds.store(rounds);
}
