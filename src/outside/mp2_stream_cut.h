#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "interfaces/audio_converter.h"

namespace velmora {

class Event;

// Cuts a soundtrack this program wrote itself (bare frames in the
// soundtracks' one format) at a limit: the frames before the fade are copied
// as they are, and only the last stretch is decoded, faded and encoded
// again. A title's soundtrack is cut from the whole slideshow's this way in
// a few milliseconds instead of a fifth of a second, and the copied part
// loses nothing to a second encoding.
//
// Decoding and encoding Layer II delays the sound by 481 samples (the two
// filter banks), so the stretch encoded again takes its samples 481 later
// than the frames they continue; its first frame fills the encoder's filter
// bank and is dropped. Where the copy and the new frames meet, the sound
// goes on as it was, to within the coding noise.
class Mp2StreamCut {
  public:
    // Whether `source` is such a stream throughout and `limit` cuts it far
    // enough in for a copy to pay; the file stays open for write() then.
    bool recognise(const std::filesystem::path& source, const ConversionLimit& limit);

    // Writes the cut stream to `out`: 0, 2 when `cancel` was set, or an
    // error with *reason set.
    int write(FILE* out, const Event& cancel, std::string* reason);

  private:
    int copyFrames(FILE* out, int64_t count, const Event& cancel, std::string* reason);
    int encodeEnd(FILE* out, const Event& cancel, std::string* reason);

    std::unique_ptr<FILE, int (*)(FILE*)> source_{nullptr, &std::fclose};
    ConversionLimit limit_;
    int64_t frames_ = 0;        // in the source
    int64_t copiedFrames_ = 0;  // from its start, as they are
    bool cutsSource_ = false;   // false: the source ends before the limit
};

}  // namespace velmora
