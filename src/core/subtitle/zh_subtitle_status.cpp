/*
 * Sets the zh2en handler's timing from the global configuration, and instantiates the steady-clock
 * status.
 */
#include "core/subtitle/zh_subtitle_status.h"

#include "core/config/global_conf.h"

void use_zh_tunables(Text_trans_queue_lang_handler& rules)
{
    rules.share_time = global::zh_share_show_time;
    rules.delay_factor = global::zh_delay_time_factor;
}

template class Basic_zh_subtitle_status<std::chrono::steady_clock>;
