/*
 * Makes and reads zip archives wholly in memory through libzip, without touching the disk. Writing
 * adds the entries to an archive opened on a memory buffer, closes it and then copies the buffer
 * out. Reading checks each entry's declared size against the limits before making room for it,
 * then reads it to its end. The small deleters free libzip's handles when an exception leaves a
 * function, and failures are reported as ArchiveError.
 */
#include "bundle/zip_archive.h"

#include <zip.h>

#include <memory>

namespace velk::bundle {
namespace {

// Gives back one reference; libzip destroys the source when the last one is gone.
struct SourceFree {
  void operator()(zip_source_t* source) const { zip_source_free(source); }
};
using Source = std::unique_ptr<zip_source_t, SourceFree>;

// zip_discard drops the archive without writing it, so an exception halfway through leaves no
// attempt to finish it.
struct ArchiveDiscard {
  void operator()(zip_t* archive) const { zip_discard(archive); }
};
using Archive = std::unique_ptr<zip_t, ArchiveDiscard>;

struct FileClose {
  void operator()(zip_file_t* file) const { zip_fclose(file); }
};

std::string error_text(zip_error_t* error) {
  const char* text = zip_error_strerror(error);
  return text != nullptr ? text : "unknown error";
}

// The message is built before the exception unwinds the caller, while the archive that owns the
// error text still exists.
[[noreturn]] void fail(std::string what, zip_t* archive) {
  throw ArchiveError(what + ": " + (archive != nullptr ? zip_strerror(archive) : "unknown error"));
}

// The bytes a buffer source holds after an archive was written into it.
std::string source_bytes(zip_source_t* source) {
  if (zip_source_open(source) < 0) throw ArchiveError("the archive cannot be read back from memory");
  std::string bytes;
  char buffer[1 << 16];
  zip_int64_t got = 0;
  // Reads in pieces of 65,536 bytes. 0 means the end and a negative number an error, which is
  // checked after the loop so that the source is closed in both cases.
  while ((got = zip_source_read(source, buffer, sizeof buffer)) > 0)
    bytes.append(buffer, static_cast<std::size_t>(got));
  zip_source_close(source);
  if (got < 0) throw ArchiveError("the archive cannot be read back from memory");
  return bytes;
}

}  // namespace

std::string zip_bytes(std::span<const ArchiveEntry> entries, std::time_t modified) {
  zip_error_t error;
  zip_error_init(&error);
  Source memory(zip_source_buffer_create(nullptr, 0, 0, &error));
  if (!memory) throw ArchiveError("no memory for the archive: " + error_text(&error));
  // The archive frees the source it was opened on; the bytes are wanted after it is closed.
  zip_source_keep(memory.get());
  Archive archive(zip_open_from_source(memory.get(), ZIP_TRUNCATE, &error));
  if (!archive) {
    // The text is copied first, because zip_error_fini may free the memory it lies in.
    const std::string why = error_text(&error);
    zip_error_fini(&error);
    throw ArchiveError("the archive cannot be made: " + why);
  }
  zip_error_fini(&error);
  for (const ArchiveEntry& entry : entries) {
    // The last argument 0 means libzip neither copies nor frees the bytes. They are read only when
    // the archive is closed, so the caller's entries have to stay unchanged until then.
    zip_source_t* data = zip_source_buffer(archive.get(), entry.bytes.data(), entry.bytes.size(), 0);
    if (data == nullptr) fail("cannot add " + entry.name, archive.get());
    // On success the archive takes over the data source; on failure it stays ours and is freed
    // below. Without an overwrite flag, a name that is already in the archive is such a failure.
    const zip_int64_t index = zip_file_add(archive.get(), entry.name.c_str(), data, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
      zip_source_free(data);
      fail("cannot add " + entry.name, archive.get());
    }
    const auto at = static_cast<zip_uint64_t>(index);
    if (zip_file_set_mtime(archive.get(), at, modified, 0) < 0 ||
        zip_set_file_compression(archive.get(), at, ZIP_CM_DEFLATE, 9) < 0) {
      fail("cannot add " + entry.name, archive.get());
    }
  }
  // The compressing and writing happen here. If it fails, the archive stays open, so its error can
  // still be read and the deleter discards it.
  if (zip_close(archive.get()) < 0) fail("the archive cannot be written", archive.get());
  archive.release();  // closed: nothing is left to discard
  return source_bytes(memory.get());
}

std::vector<ArchiveEntry> read_zip(std::string_view bytes) {
  zip_error_t error;
  zip_error_init(&error);
  // The source only refers to the given bytes, which have to outlive the archive; the entries
  // returned are copies of their own.
  zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
  if (source == nullptr) throw ArchiveError("no memory for the archive: " + error_text(&error));
  Archive archive(zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error));
  if (!archive) {
    // Only a successful open hands the source to the archive, so after a failed one it has to be
    // freed here.
    zip_source_free(source);
    const std::string why = error_text(&error);
    zip_error_fini(&error);
    throw ArchiveError("not a zip archive: " + why);
  }
  zip_error_fini(&error);

  std::vector<ArchiveEntry> entries;
  std::size_t total = 0;
  const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    const auto index = static_cast<zip_uint64_t>(i);
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(archive.get(), index, 0, &stat) < 0) fail("an entry cannot be read", archive.get());
    const std::string name = (stat.valid & ZIP_STAT_NAME) != 0 && stat.name != nullptr ? stat.name : "";
    // The entry limit is tested first, which keeps the sum below from overflowing. Four entries of
    // 64 MiB make exactly 256 MiB and pass; one more byte in a fifth is refused.
    if ((stat.valid & ZIP_STAT_SIZE) == 0 || stat.size > MAX_ENTRY_BYTES ||
        total + stat.size > MAX_ARCHIVE_BYTES)
      throw ArchiveError(name + " is larger than a support bundle holds");
    std::unique_ptr<zip_file_t, FileClose> file(zip_fopen_index(archive.get(), index, 0));
    if (!file) fail("cannot read " + name, archive.get());
    std::string content(static_cast<std::size_t>(stat.size), '\0');
    zip_int64_t got = 0;
    std::size_t filled = 0;
    // zip_fread may give less than asked for, so reading goes on from filled until the declared
    // size is reached. An empty entry skips the loop and goes straight to the check after it.
    while (filled < content.size() &&
           (got = zip_fread(file.get(), content.data() + filled, content.size() - filled)) > 0) {
      filled += static_cast<std::size_t>(got);
    }
    // libzip checks an entry's CRC when it reads to its end; the one more read asks for that end. A short
    // read, more data than the entry declares, or a wrong CRC is damage.
    char beyond = 0;
    if (got < 0 || filled != content.size() || zip_fread(file.get(), &beyond, 1) != 0)
      throw ArchiveError("cannot read " + name + ": the archive is damaged");
    total += content.size();
    entries.push_back({name, std::move(content)});
  }
  return entries;
}

}  // namespace velk::bundle
