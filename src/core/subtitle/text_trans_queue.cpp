/*
 * Holds the single steady-clock instantiation that Text_trans_queue uses.
 */
#include "core/subtitle/text_trans_queue.h"

template class Basic_text_trans_queue<std::chrono::steady_clock>;
