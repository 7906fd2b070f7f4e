#pragma once
// Whether a local language model can be used at all, asked before a tool offers or starts an order.

namespace ortval::lokal {

// True when ORTVAL_LLM_PORT is set, with any value (the start of the service checks it), or when both the
// server program and the model file exist. Looks anew on every call and starts nothing.
bool read_local_model_port();

}  // namespace ortval::lokal
