// Database passwords are kept as a salted, stretched hash in the layer's own
// table, so that a database refuses any other password the way the stored
// files always did, without the password being readable from the file.

#include "internal.h"

#include <platform/db/test_rounds.h>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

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
// accepted passwords are kept, so guessing stays as slow as ever. Nothing
// of it outlives the process: a remembered check written to a file could be
// forged by whoever can write that file.
class AcceptedHashes {
public:
    struct Entry {
        std::vector<uint8_t> salt;
        int iterations = 0;
        std::vector<uint8_t> hash;
        std::string password;

        bool operator==(const Entry&) const = default;
    };

    // Whether entry's password gives its hash: from what this process has
    // accepted, else worked out in full. While another thread works out the
    // same entry, this one waits for it rather than making a second check.
    bool accepts(Entry entry)
    {
        std::unique_lock lock(m_mutex);
        while (std::ranges::find(m_checking, entry) != m_checking.end())
            m_checked.wait(lock);
        if (std::ranges::find(m_entries, entry) != m_entries.end())
            return true;
        m_checking.push_back(entry);
        lock.unlock();
        bool accepted = false;
        try {
            accepted = constantTimeEqual(pbkdf2Sha256(entry.password, entry.salt, entry.iterations, entry.hash.size()),
                                         entry.hash);
        } catch (...) {
            finishCheck(entry, false);
            throw;
        }
        finishCheck(entry, accepted);
        return accepted;
    }

    void clear()
    {
        std::lock_guard lock(m_mutex);
        m_entries.clear();
    }

    void add(Entry entry)
    {
        std::lock_guard lock(m_mutex);
        addLocked(std::move(entry));
    }

private:
    static constexpr std::size_t kMostEntries = 32;

    void addLocked(Entry entry)
    {
        if (m_entries.size() == kMostEntries)
            m_entries.pop_front();
        m_entries.push_back(std::move(entry));
    }

    // Ends a check, failed or not. The threads waiting for it are woken
    // whatever happens here: one left waiting would wait for ever.
    void finishCheck(const Entry& entry, bool accepted) noexcept
    {
        std::lock_guard lock(m_mutex);
        m_checking.erase(std::ranges::find(m_checking, entry));
        if (accepted) {
            try {
                addLocked(entry);
            } catch (...) {
                // Accepted all the same, only not remembered: the next open
                // makes the full check again.
            }
        }
        m_checked.notify_all();
    }

    std::mutex m_mutex;
    std::condition_variable m_checked;
    std::deque<Entry> m_entries;
    // The checks being worked out now, on any thread.
    std::vector<Entry> m_checking;
};

AcceptedHashes& acceptedHashes()
{
    static AcceptedHashes hashes;
    return hashes;
}

std::atomic<int> g_derivations{0};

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
    acceptedHashes().add({std::move(salt), rounds, std::move(hash), std::string(password)});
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
    try {
        return acceptedHashes().accepts(std::move(entry));
    } catch (const std::exception&) {
        // Out of memory on the way: a check that could not be made accepts
        // nothing, and its opener says so rather than the process ending.
        return Result<bool>::failure("The password could not be checked.");
    }
}

} // namespace platform::db::Internal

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

struct platform::db::PasswordChecks::Worker {
    std::atomic<bool> stop{false};
    std::thread thread;
};

namespace {

// What a caller's step throws goes no further than the checks' thread.
void runQuietly(const std::function<void()>& step) noexcept
{
    if (!step)
        return;
    try {
        step();
    } catch (...) {
    }
}

} // namespace

platform::db::PasswordChecks::PasswordChecks(std::vector<File> files, std::function<void()> done,
                                             std::function<void()> firstChecked)
    : m_worker(std::make_unique<Worker>())
{
    std::stable_partition(files.begin(), files.end(), [](const File& file) { return file.first; });
    const auto firstCount = static_cast<std::size_t>(std::ranges::count_if(files, &File::first));
    m_worker->thread = std::thread([stop = &m_worker->stop, files = std::move(files), firstCount,
                                    done = std::move(done), firstChecked = std::move(firstChecked)] {
        for (std::size_t i = 0; i < files.size() && !stop->load(); ++i) {
            if (i == firstCount)
                runQuietly(firstChecked);
            // What the open finds (a missing file, a damaged one, the wrong
            // password) is its opener's to report; only the check stays. A
            // check that fails on its way ends as failed, and the opener
            // checks again.
            try {
                (void)Database::open(files[i].path, files[i].password);
            } catch (...) {
            }
        }
        if (firstCount == files.size() && !stop->load())
            runQuietly(firstChecked);
        runQuietly(done);
    });
}

platform::db::PasswordChecks::~PasswordChecks()
{
    m_worker->stop.store(true);
    wait();
}

void platform::db::PasswordChecks::wait()
{
    if (m_worker->thread.joinable())
        m_worker->thread.join();
}
