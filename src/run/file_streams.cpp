#include "run/file_streams.h"

#include <memory>

#include "platform/file_thread.h"
#include "platform/stop_signal.h"

namespace {

constexpr EngineHooks ProcessHooks{&StopSignal, &processorsAvailable, &startFileThread};

FileHandle& fileOf(void* context) { return *static_cast<FileHandle*>(context); }

// The handle on the heap, where the context of a source or sink points; the file is
// closed should there be no room for it.
FileHandle* heldFile(FileHandle& file) {
  try {
    return new FileHandle(std::move(file));
  } catch (...) {
    closeFile(file);
    throw;
  }
}

}  // namespace

ByteSource fileSource(FileHandle file) {
  ByteSource source;
  source.name = file.name;
  source.sizeAtOpen = regularFileSize(file);
  source.hooks = &ProcessHooks;
  source.context = heldFile(file);
  source.read = [](void* context, char* buffer, size_t size) {
    return readBytes(fileOf(context), buffer, size);
  };
  // Once a read found the end, the size is what was read, without asking again.
  source.size = [](void* context) {
    FileHandle& input = fileOf(context);
    return input.readToEnd ? input.bytesRead : fileSize(input);
  };
  source.close = [](void* context) {
    std::unique_ptr<FileHandle> file(&fileOf(context));
    closeFile(*file);
  };
  return source;
}

ByteSink fileSink(FileHandle file) {
  ByteSink sink;
  sink.name = file.name;
  sink.steady = regularFileSize(file) >= 0;
  sink.hooks = &ProcessHooks;
  sink.context = heldFile(file);
  sink.write = [](void* context, const char* bytes, size_t size) {
    return writeBytes(fileOf(context), bytes, size);
  };
  sink.close = [](void* context) {
    std::unique_ptr<FileHandle> file(&fileOf(context));
    closeWrittenFile(*file);
  };
  sink.drop = [](void* context) {
    std::unique_ptr<FileHandle> file(&fileOf(context));
    closeFile(*file);
  };
  return sink;
}
