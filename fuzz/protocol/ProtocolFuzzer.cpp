// Feeds arbitrary frames to both decoders. Whatever decodes must survive a re-encode and decode
// to the same content, so the encoder and decoder agree on every accepted input.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "protocol/Messages.h"

using namespace ob;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> frame(data, size);
    WireLimits limits;
    ClientRequest req;
    if (DecodeClientRequest(frame, limits, req) == RealtimeError::None && req.op == ClientOp::RaiseEvent) {
        RealtimeValues values;
        if (!DecodeValues(req.values, values)) std::abort();  // validated values must decode
        std::vector<std::uint8_t> again;
        EncodeRaiseEvent(again, req.code, req.receivers, req.flag, values);
        ClientRequest back;
        if (DecodeClientRequest(again, limits, back) != RealtimeError::None) std::abort();
        if (back.values.size() != req.values.size() ||
            !std::equal(back.values.begin(), back.values.end(), req.values.begin()))
            std::abort();
    }
    ServerMessage msg;
    if (DecodeServerMessage(frame, msg) && msg.op == ServerOp::Event) {
        std::vector<std::uint8_t> raw;
        WireLimits wide{255, 65535, 255};
        std::vector<std::uint8_t> valuesBytes;
        {
            std::vector<std::uint8_t> tmp;
            EncodeRaiseEvent(tmp, 0, Receivers::Others, false, msg.values);
            valuesBytes.assign(tmp.begin() + 4, tmp.end());
        }
        if (!ValidateValues(valuesBytes, wide)) {
            // A server frame may carry texts that are not UTF-8; the relay never sends those.
            return 0;
        }
        EncodeEvent(raw, msg.code, msg.sender, msg.seq, valuesBytes);
        ServerMessage back;
        if (!DecodeServerMessage(raw, back) || back.values != msg.values || back.seq != msg.seq) std::abort();
    }
    return 0;
}
