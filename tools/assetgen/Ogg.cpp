/*
 * Encodes float samples to a variable-bitrate Ogg Vorbis file and decodes such files back to
 * floats. Writing passes chunks of samples through the encoder, whose packets are gathered into
 * pages and written out as they fill. Libvorbis keeps one buffer per channel, so both directions
 * convert to or from interleaved order.
 */
#include "Ogg.h"

#include <vorbis/vorbisenc.h>
#include <vorbis/vorbisfile.h>

#include <cstdio>
#include <cstring>
#include <fstream>

#include "Wav.h"

namespace ob::assetgen {

namespace {

bool WritePage(std::ofstream& out, const ogg_page& page) {
    out.write(reinterpret_cast<const char*>(page.header), page.header_len);
    out.write(reinterpret_cast<const char*>(page.body), page.body_len);
    return static_cast<bool>(out);
}

}  // namespace

bool WriteOgg(const std::filesystem::path& file, int channels, const std::vector<float>& samples, float quality) {
    if (channels < 1 || channels > 2) return false;
    vorbis_info vi;
    vorbis_info_init(&vi);
    // A refused setup returns before the output is opened, so an existing file at that path stays
    // untouched.
    if (vorbis_encode_init_vbr(&vi, channels, kSampleRate, quality) != 0) {
        vorbis_info_clear(&vi);
        return false;
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, 0x0b0b0b0b);  // fixed serial: the same bake gives the same file
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    bool ok = static_cast<bool>(out);
    ogg_packet header, comments, codebooks;
    // The three header packets must come first in the stream, since a decoder needs the codebooks
    // before any audio.
    vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comments);
    ogg_stream_packetin(&os, &codebooks);
    // Flushing, rather than waiting for full pages, ends the header pages here so that audio
    // starts on a fresh page.
    ogg_page page;
    while (ok && ogg_stream_flush(&os, &page) != 0) ok = WritePage(out, page);

    // An incomplete last frame is dropped: 7 stereo samples make 3 frames.
    const std::size_t frames = samples.size() / static_cast<std::size_t>(channels);
    constexpr std::size_t kChunk = 4096;
    bool ended = false;
    for (std::size_t at = 0; ok && !ended;) {
        // 10000 frames go in as 4096, 4096, 1808 and then 0. The 0 marks the end, and at never
        // exceeds frames, so the unsigned subtraction cannot wrap.
        const std::size_t n = std::min(kChunk, frames - at);
        if (n == 0) {
            vorbis_analysis_wrote(&vd, 0);  // end of stream
        } else {
            float** buffer = vorbis_analysis_buffer(&vd, static_cast<int>(n));
            for (std::size_t i = 0; i < n; ++i)
                for (int c = 0; c < channels; ++c) buffer[c][i] = samples[(at + i) * channels + c];
            vorbis_analysis_wrote(&vd, static_cast<int>(n));
            at += n;
        }
        // One chunk may complete no block or several, so the encoder is drained before more
        // samples go in.
        while (ok && vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet packet;
            while (ok && vorbis_bitrate_flushpacket(&vd, &packet)) {
                ogg_stream_packetin(&os, &packet);
                while (ok && ogg_stream_pageout(&os, &page) != 0) {
                    ok = WritePage(out, page);
                    if (ogg_page_eos(&page)) ended = true;
                }
            }
        }
        // If no page carried the end flag, what remains is flushed and the loop is ended here, as
        // it would otherwise keep submitting empty chunks.
        if (n == 0 && !ended) {
            while (ok && ogg_stream_flush(&os, &page) != 0) ok = WritePage(out, page);
            ended = true;
        }
    }
    // Teardown also runs after a failed write. The block goes before the encoder state, and the
    // info it was set up from goes last.
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    // Closing before the final test lets an error in writing the last buffered bytes count as
    // failure.
    out.close();
    return ok && static_cast<bool>(out);
}

bool ReadOgg(const std::filesystem::path& file, OggInfo& out, std::string* error) {
    OggVorbis_File vf;
    if (ov_fopen(file.string().c_str(), &vf) != 0) {
        if (error) *error = "not an Ogg Vorbis file";
        return false;
    }
    const vorbis_info* vi = ov_info(&vf, -1);
    out.channels = vi->channels;
    out.sampleRate = static_cast<int>(vi->rate);
    out.samples.clear();
    int section = 0;
    while (true) {
        float** pcm = nullptr;
        // n counts frames per channel and may be below 4096; 0 is the end and a negative value an
        // error. After an error, out keeps the samples decoded so far.
        const long n = ov_read_float(&vf, &pcm, 4096, &section);
        if (n < 0) {
            if (error) *error = "damaged Vorbis stream";
            ov_clear(&vf);
            return false;
        }
        if (n == 0) break;
        for (long i = 0; i < n; ++i)
            for (int c = 0; c < out.channels; ++c) out.samples.push_back(pcm[c][i]);
    }
    ov_clear(&vf);
    return true;
}

}  // namespace ob::assetgen
