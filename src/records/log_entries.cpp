/*
 * Keeps two keyed collections for a loaded download log. LogEntries holds every record, and only
 * the newest record of each key can be found by that key. LogCurEntries holds the open downloads,
 * each leading from a file name to a record's key. Records are placement-constructed in the
 * collection's TextStore beside their texts, and KeyedSlots keeps their order and key lookup.
 * Adding under a key that is already held first moves the older record to the end without a key,
 * then appends the new one keyed. LogCurEntries takes its items from fixed blocks and a free list,
 * and it throws on duplicate keys.
 */
#include "records/log_entries.h"

#include <atomic>
#include <new>
#include <type_traits>

namespace {

// The number of LogKeys per LogCurEntries block: when 256 items are already in use and none are
// free, the 257th item opens a second block.
constexpr int kBlockKeys = 256;

// Shared by every LogEntries so that each one gets a distinct id; starting at 1 means a default
// LogKeys::hintOwner of 0 never matches any collection.
std::atomic<quint64> nextCollectionId{1};

} // namespace

LogEntries::LogEntries() : id_(nextCollectionId++) {}

LogEntries::~LogEntries() = default;

LogEntry* LogEntries::newEntry()
{
    // A record holds views and numbers only: nothing to destroy.
    static_assert(std::is_trivially_destructible_v<LogEntry>);
    // The room comes from the text store and is never freed on its own, so a removed record's
    // memory stays until the collection is destroyed.
    return new (texts_.allocate(sizeof(LogEntry), alignof(LogEntry))) LogEntry();
}

// Files the record in slots_ under the folded key and hash; keyed_ follows whether a key was
// given, and itemFor checks it before trusting a hint.
void LogEntries::append(LogEntry* entry, const RecordText& foldedKey, quint32 hash)
{
    slots_.append(entry, foldedKey, hash);
    entry->keyed_ = !foldedKey.isEmpty();
}

void LogEntries::take(std::size_t slot)
{
    // Clearing keyed_ makes any hint to this record fall back to a key lookup; the record's memory
    // stays in the store.
    slots_.take(slot)->keyed_ = false;
}

LogEntry* LogEntries::add(const Fields& fields, const QString& sKey)
{
    LogEntry* entry = newEntry();
    entry->key = texts_.add(QStringView(fields.key));
    entry->fName = texts_.add(QStringView(fields.fName));
    entry->localName = texts_.add(QStringView(fields.localPath));
    entry->url = texts_.add(QStringView(fields.url));
    entry->resumes = fields.resumes;
    entry->restarts = fields.restarts;
    entry->started = fields.started;
    entry->finished = fields.finished;
    entry->num = fields.num;
    entry->mirrors = fields.mirrors;

    // sKey wins when it is non-empty. For example, sKey "" and fields.key "abc" file the record
    // under abc; when both are empty, the record is kept unkeyed at the end.
    const QString& k = sKey.isEmpty() ? fields.key : sKey;
    if (k.isEmpty()) {
        append(entry, RecordText(), 0);
        return entry;
    }
    const FoldedKey folded(k);
    // Runs before append so the lookup cannot find the new record and the displaced one lands just
    // ahead of it; false keeps the older record's Key text.
    supersede(folded, false);
    RecordText stored;
    // When the folded form equals the record's own key text, the key view is shared instead of
    // storing a second copy.
    if (folded.matches(entry->key))
        stored = entry->key;
    else
        stored =
            folded.wide() ? texts_.add(QStringView(folded.wideText())) : texts_.add(folded.bytes());
    append(entry, stored, folded.hash());
    return entry;
}

// The record filed under the key, if any, goes to the end of the collection,
// just before the one about to be filed, and out of the key table.
void LogEntries::supersede(const FoldedKey& key, bool clearKey)
{
    if (const int earlier = slots_.find(key); earlier >= 0) {
        LogEntry* moved = slots_.item(std::size_t(earlier));
        if (clearKey)
            moved->key.clear();
        take(std::size_t(earlier));
        append(moved, RecordText(), 0);
    }
}

// A download's other texts, stored after its URL: a record and the texts made
// with it lie together.
template <typename Text> void LogEntries::addTexts(LogEntry* entry, Text fName, Text localPath)
{
    entry->fName = texts_.add(fName);
    entry->localName = texts_.add(localPath);
}

LogEntry* LogEntries::addDownload(QAnyStringView url, QAnyStringView fName,
                                  QAnyStringView localPath, LogStamp started)
{
    LogEntry* entry = newEntry();
    entry->url = texts_.add(url);
    // upperOf gives a view of the URL's own bytes when the URL is plain ASCII, else a stored
    // upper-case copy.
    entry->key = texts_.upperOf(entry->url);
    entry->started = started;
    addTexts(entry, fName, localPath);
    // An empty URL gives an empty key: the record is kept in order but cannot be found by key.
    if (entry->key.isEmpty()) {
        append(entry, RecordText(), 0);
        return entry;
    }
    // slots_ stores and compares the fold of the upper-cased key; supersede runs before append so
    // the older holder moves ahead of this record with its Key emptied.
    const RecordText stored = FoldedKey::fold(entry->key, texts_);
    const FoldedKey folded(stored);
    supersede(folded, true);
    append(entry, stored, folded.hash());
    return entry;
}

template <typename Text>
LogEntry* LogEntries::addDownloadOf(QLatin1StringView url, const FoldedKey& urlKey, Text fName,
                                    Text localPath, LogStamp started)
{
    // Like the QAnyStringView addDownload, but the folded key and hash are taken from urlKey
    // rather than computed, so urlKey has to be the fold of this URL.
    LogEntry* entry = newEntry();
    entry->url = texts_.add(url);
    // An ASCII URL upper-cases to a view of itself, which is its folded key too.
    entry->key = TextStore::upperOfAscii(entry->url);
    entry->started = started;
    addTexts(entry, fName, localPath);
    if (entry->key.isEmpty()) {
        append(entry, RecordText(), 0);
        return entry;
    }
    supersede(urlKey, true);
    // The upper-cased view doubles as the stored folded key, so no extra text is stored.
    append(entry, entry->key, urlKey.hash());
    return entry;
}

LogEntry* LogEntries::addDownload(QLatin1StringView url, const FoldedKey& urlKey,
                                  QAnyStringView fName, QAnyStringView localPath, LogStamp started)
{
    return addDownloadOf(url, urlKey, fName, localPath, started);
}

LogEntry* LogEntries::addDownload(QLatin1StringView url, const FoldedKey& urlKey,
                                  QLatin1StringView fName, QLatin1StringView localPath,
                                  LogStamp started)
{
    // With Latin-1 name and path, addTexts goes through the store's inline add(QLatin1StringView).
    return addDownloadOf(url, urlKey, fName, localPath, started);
}

LogEntry* LogEntries::item(int position) const
{
    try {
        return slots_.item(slots_.slotOf(position));
    } catch (const ClassError& e) {
        // An error from the position lookup is rethrown under this collection's source name,
        // keeping its number and description.
        throw ClassError(e.number(), QStringLiteral("LogEntries Collection Get"), e.description());
    }
}

LogEntry* LogEntries::item(const QString& key) const
{
    const int slot = slots_.find(FoldedKey(key));
    return slot < 0 ? nullptr : slots_.item(std::size_t(slot));
}

LogEntry* LogEntries::itemFor(const LogKeys& keys) const
{
    // The hint is used only when this collection left it and the record still holds a key; a
    // record superseded or removed since then has keyed_ false, so the key is looked up again.
    if (keys.hintOwner == id_ && keys.hint && keys.hint->keyed_)
        return keys.hint;
    // An upper-cased view folds as its bytes do.
    const RecordText& k = keys.logKey;
    const FoldedKey folded = k.utf16View() ? FoldedKey(k.utf16())
                                           : FoldedKey(QLatin1StringView(k.rawLatin1(), k.size()));
    const int slot = slots_.find(folded);
    return slot < 0 ? nullptr : slots_.item(std::size_t(slot));
}

void LogEntries::hint(LogKeys& keys, LogEntry* record) const
{
    // Stamping this collection's id makes any other LogEntries ignore the hint in itemFor.
    keys.hintOwner = id_;
    keys.hint = record;
}

void LogEntries::remove(int position)
{
    // Unlike item(int), whatever slotOf throws for a bad position passes on unchanged.
    take(slots_.slotOf(position));
}

void LogEntries::remove(const QString& key)
{
    const int slot = slots_.find(FoldedKey(key));
    // A key with no record throws instead of doing nothing.
    if (slot < 0)
        throw ClassError(ErrorNumbers::InvalidArgument, QString(),
                         QStringLiteral("Invalid procedure call or argument"));
    take(std::size_t(slot));
}

LogCurEntries::LogCurEntries() = default;

LogCurEntries::~LogCurEntries() = default;

LogKeys* LogCurEntries::newItem()
{
    // Removed items are reused first and reset to defaults, which clears any old hint and texts.
    if (!free_.empty()) {
        LogKeys* item = free_.back();
        free_.pop_back();
        *item = LogKeys();
        return item;
    }
    // Items come from blocks that never move, so pointers stay valid while the collection lives;
    // with usedInBlock_ at 256, a new block is pushed and the item is its element 0.
    if (blocks_.empty() || usedInBlock_ == kBlockKeys) {
        blocks_.push_back(std::make_unique<LogKeys[]>(kBlockKeys));
        usedInBlock_ = 0;
    }
    return &blocks_.back()[usedInBlock_++];
}

LogKeys* LogCurEntries::append(LogKeys* item, const RecordText& foldedKey)
{
    quint32 hash = 0;
    // Only keyed items are checked for duplicates, so any number of unkeyed items may coexist.
    if (!foldedKey.isEmpty()) {
        const FoldedKey folded(foldedKey);
        if (slots_.find(folded) >= 0) {
            // The item goes back to the free list before the throw, since the caller never
            // receives it.
            free_.push_back(item);
            throw ClassError(
                ErrorNumbers::DuplicateKey, QString(),
                QStringLiteral(
                    "This key is already associated with an element of this collection"));
        }
        hash = folded.hash();
    }
    slots_.append(item, foldedKey, hash);
    return item;
}

void LogCurEntries::take(std::size_t slot)
{
    // The removed item's storage will be reset and handed out by a later newItem, so a pointer
    // kept to it then names another item; its texts stay in texts_.
    free_.push_back(slots_.take(slot));
}

LogKeys* LogCurEntries::add(const QString& key, const QString& fName, const QString& logKey,
                            const QString& sKey)
{
    LogKeys* keys = newItem();
    keys->key = texts_.add(QStringView(key));
    keys->fName = texts_.add(QStringView(fName));
    keys->logKey = texts_.add(QStringView(logKey));
    RecordText folded;
    // Without sKey the item is unkeyed, even when key is non-empty.
    if (!sKey.isEmpty()) {
        const FoldedKey f(sKey);
        folded = f.wide() ? texts_.add(QStringView(f.wideText())) : texts_.add(f.bytes());
    }
    return append(keys, folded);
}

LogKeys* LogCurEntries::addFor(LogEntry* record, const LogEntries& entries)
{
    LogKeys* keys = newItem();
    // These are views of the record's texts, not copies: key and fName are both the file name, and
    // logKey is the record's upper-cased URL.
    keys->key = record->fName;
    keys->fName = record->fName;
    keys->logKey = record->key;
    entries.hint(*keys, record);
    return append(keys, FoldedKey::fold(record->fName, texts_));
}

LogKeys* LogCurEntries::addFor(LogEntry* record, const LogEntries& entries,
                               const FoldedKey& nameKey)
{
    LogKeys* keys = newItem();
    keys->key = record->fName;
    keys->fName = record->fName;
    keys->logKey = record->key;
    entries.hint(*keys, record);
    // Checked before folding, so a refused name stores nothing in texts_.
    if (slots_.find(nameKey) >= 0) {
        free_.push_back(keys);
        throw ClassError(
            ErrorNumbers::DuplicateKey, QString(),
            QStringLiteral("This key is already associated with an element of this collection"));
    }
    // An ASCII name's key is its own bytes read upper-cased.
    const RecordText folded = nameKey.ascii() && record->fName.latin1View()
                                  ? TextStore::upperOfAscii(record->fName)
                                  : FoldedKey::fold(record->fName, texts_);
    // The caller's hash is used as given, not recomputed from folded.
    slots_.append(keys, folded, nameKey.hash());
    return keys;
}

LogKeys* LogCurEntries::item(int position) const
{
    // An out-of-range position gives nullptr here rather than throwing.
    if (position < 1 || position > slots_.count())
        return nullptr;
    return slots_.item(slots_.slotOf(position));
}

LogKeys* LogCurEntries::item(const QString& key) const
{
    return find(key);
}

LogKeys* LogCurEntries::find(QAnyStringView key) const
{
    return find(FoldedKey(key));
}

LogKeys* LogCurEntries::find(const FoldedKey& key) const
{
    const int slot = slots_.find(key);
    return slot < 0 ? nullptr : slots_.item(std::size_t(slot));
}

void LogCurEntries::remove(int position)
{
    take(slots_.slotOf(position));
}

void LogCurEntries::remove(const QString& key)
{
    const int slot = slots_.find(FoldedKey(key));
    if (slot < 0)
        throw ClassError(ErrorNumbers::InvalidArgument, QString(),
                         QStringLiteral("Invalid procedure call or argument"));
    take(std::size_t(slot));
}

bool LogCurEntries::removeIfPresent(QAnyStringView key)
{
    return removeIfPresent(FoldedKey(key));
}

bool LogCurEntries::removeIfPresent(const FoldedKey& key)
{
    const int slot = slots_.find(key);
    // A missing key is not an error here, unlike remove(key).
    if (slot < 0)
        return false;
    take(std::size_t(slot));
    return true;
}
