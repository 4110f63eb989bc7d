// Database passwords are kept as a salted, stretched hash in the layer's own
// table, so that a database refuses any other password the way the stored
// files always did, without the password being readable from the file.

#include "internal.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <random>

namespace platform::db::Internal {

namespace {

constexpr int kIterations = 4096;
constexpr std::size_t kSaltBytes = 16;
constexpr std::size_t kHashBytes = 32;
// The most work a stored hash may ask for: a damaged or hostile file must not
// hold the program up for minutes before it is refused.
constexpr int kMostIterations = 64 * kIterations;

constexpr std::array<uint32_t, 64> kRoundConstants = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2,
};

uint32_t rotateRight(uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }

class Sha256 {
public:
    void add(const uint8_t* data, std::size_t size)
    {
        m_length += size;
        while (size > 0) {
            std::size_t take = std::min(size, m_block.size() - m_filled);
            std::memcpy(m_block.data() + m_filled, data, take);
            m_filled += take;
            data += take;
            size -= take;
            if (m_filled == m_block.size()) {
                compress();
                m_filled = 0;
            }
        }
    }
    void add(std::string_view text) { add(reinterpret_cast<const uint8_t*>(text.data()), text.size()); }

    std::array<uint8_t, 32> finish()
    {
        uint64_t bits = m_length * 8;
        uint8_t pad = 0x80;
        add(&pad, 1);
        uint8_t zero = 0;
        while (m_filled != 56)
            add(&zero, 1);
        uint8_t length[8];
        for (int i = 0; i < 8; ++i)
            length[i] = static_cast<uint8_t>(bits >> (56 - 8 * i));
        add(length, 8);
        std::array<uint8_t, 32> digest{};
        for (int i = 0; i < 8; ++i)
            for (int j = 0; j < 4; ++j)
                digest[4 * i + j] = static_cast<uint8_t>(m_state[i] >> (24 - 8 * j));
        return digest;
    }

private:
    void compress()
    {
        uint32_t w[64];
        for (int i = 0; i < 16; ++i)
            w[i] = (uint32_t(m_block[4 * i]) << 24) | (uint32_t(m_block[4 * i + 1]) << 16) |
                   (uint32_t(m_block[4 * i + 2]) << 8) | uint32_t(m_block[4 * i + 3]);
        for (int i = 16; i < 64; ++i) {
            uint32_t s0 = rotateRight(w[i - 15], 7) ^ rotateRight(w[i - 15], 18) ^ (w[i - 15] >> 3);
            uint32_t s1 = rotateRight(w[i - 2], 17) ^ rotateRight(w[i - 2], 19) ^ (w[i - 2] >> 10);
            w[i] = w[i - 16] + s0 + w[i - 7] + s1;
        }
        uint32_t a = m_state[0], b = m_state[1], c = m_state[2], d = m_state[3];
        uint32_t e = m_state[4], f = m_state[5], g = m_state[6], h = m_state[7];
        for (int i = 0; i < 64; ++i) {
            uint32_t s1 = rotateRight(e, 6) ^ rotateRight(e, 11) ^ rotateRight(e, 25);
            uint32_t choose = (e & f) ^ (~e & g);
            uint32_t t1 = h + s1 + choose + kRoundConstants[i] + w[i];
            uint32_t s0 = rotateRight(a, 2) ^ rotateRight(a, 13) ^ rotateRight(a, 22);
            uint32_t majority = (a & b) ^ (a & c) ^ (b & c);
            uint32_t t2 = s0 + majority;
            h = g;
            g = f;
            f = e;
            e = d + t1;
            d = c;
            c = b;
            b = a;
            a = t1 + t2;
        }
        m_state[0] += a;
        m_state[1] += b;
        m_state[2] += c;
        m_state[3] += d;
        m_state[4] += e;
        m_state[5] += f;
        m_state[6] += g;
        m_state[7] += h;
    }

    std::array<uint32_t, 8> m_state = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                       0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    std::array<uint8_t, 64> m_block{};
    std::size_t m_filled = 0;
    uint64_t m_length = 0;
};

// HMAC-SHA-256 with the key's inner and outer pads prepared once.
class Hmac {
public:
    explicit Hmac(std::string_view key)
    {
        std::array<uint8_t, 64> block{};
        if (key.size() > block.size()) {
            auto digest = sha256(key);
            std::memcpy(block.data(), digest.data(), digest.size());
        } else {
            std::memcpy(block.data(), key.data(), key.size());
        }
        for (std::size_t i = 0; i < block.size(); ++i) {
            m_inner[i] = block[i] ^ 0x36;
            m_outer[i] = block[i] ^ 0x5c;
        }
    }

    std::array<uint8_t, 32> sign(const uint8_t* data, std::size_t size) const
    {
        Sha256 inner;
        inner.add(m_inner.data(), m_inner.size());
        inner.add(data, size);
        auto innerDigest = inner.finish();
        Sha256 outer;
        outer.add(m_outer.data(), m_outer.size());
        outer.add(innerDigest.data(), innerDigest.size());
        return outer.finish();
    }

private:
    std::array<uint8_t, 64> m_inner{};
    std::array<uint8_t, 64> m_outer{};
};

std::vector<uint8_t> blobColumn(sqlite3_stmt* statement, int column)
{
    auto* bytes = static_cast<const uint8_t*>(sqlite3_column_blob(statement, column));
    int size = sqlite3_column_bytes(statement, column);
    return bytes ? std::vector<uint8_t>(bytes, bytes + size) : std::vector<uint8_t>{};
}

} // namespace

std::array<uint8_t, 32> sha256(std::string_view data)
{
    Sha256 hash;
    hash.add(data);
    return hash.finish();
}

std::vector<uint8_t> pbkdf2Sha256(std::string_view password, const std::vector<uint8_t>& salt, int iterations,
                                  std::size_t length)
{
    Hmac hmac(password);
    std::vector<uint8_t> out;
    for (uint32_t blockNumber = 1; out.size() < length; ++blockNumber) {
        std::vector<uint8_t> first = salt;
        for (int shift = 24; shift >= 0; shift -= 8)
            first.push_back(static_cast<uint8_t>(blockNumber >> shift));
        auto u = hmac.sign(first.data(), first.size());
        auto t = u;
        for (int i = 1; i < iterations; ++i) {
            u = hmac.sign(u.data(), u.size());
            for (std::size_t j = 0; j < t.size(); ++j)
                t[j] ^= u[j];
        }
        std::size_t take = std::min(t.size(), length - out.size());
        out.insert(out.end(), t.begin(), t.begin() + static_cast<std::ptrdiff_t>(take));
    }
    return out;
}

std::vector<uint8_t> randomBytes(std::size_t count)
{
    std::random_device device;
    std::vector<uint8_t> bytes(count);
    for (auto& byte : bytes)
        byte = static_cast<uint8_t>(device());
    return bytes;
}

bool constantTimeEqual(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
    if (a.size() != b.size())
        return false;
    uint8_t difference = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        difference |= static_cast<uint8_t>(a[i] ^ b[i]);
    return difference == 0;
}

Status storePassword(sqlite3* handle, std::string_view password)
{
    if (password.empty())
        return Status::success();
    std::string create = "CREATE TABLE " + quoteIdentifier(kPasswordTable) +
                         " (salt BLOB NOT NULL, hash BLOB NOT NULL, iterations INTEGER NOT NULL)";
    if (sqlite3_exec(handle, create.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
        return Status::failure(lastError(handle));
    auto salt = randomBytes(kSaltBytes);
    auto hash = pbkdf2Sha256(password, salt, kIterations, kHashBytes);
    Statement insert(handle, "INSERT INTO " + quoteIdentifier(kPasswordTable) +
                                 " (salt, hash, iterations) VALUES (?, ?, ?)");
    if (!insert.prepared())
        return Status::failure(insert.error());
    sqlite3_bind_blob(insert.get(), 1, salt.data(), static_cast<int>(salt.size()), SQLITE_TRANSIENT);
    sqlite3_bind_blob(insert.get(), 2, hash.data(), static_cast<int>(hash.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int(insert.get(), 3, kIterations);
    if (insert.step() != SQLITE_DONE)
        return Status::failure(insert.error());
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
    auto salt = blobColumn(query.get(), 0);
    auto stored = blobColumn(query.get(), 1);
    int iterations = sqlite3_column_int(query.get(), 2);
    if (iterations < 1 || iterations > kMostIterations || stored.size() != kHashBytes)
        return false;
    return constantTimeEqual(pbkdf2Sha256(password, salt, iterations, stored.size()), stored);
}

} // namespace platform::db::Internal
