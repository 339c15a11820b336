# Tests that compare the X screen itself with what a view draws: a window of another test run at
# the same time could lie over theirs, so they run alone.
set_tests_properties("Model_window.a_new_window_is_drawn_once_at_the_size_it_keeps" PROPERTIES RUN_SERIAL TRUE)
set_tests_properties("Held_model.a_refused_close_leaves_the_view_drawn_whole_on_the_screen" PROPERTIES RUN_SERIAL TRUE)
# It counts the frames a move draws: another test's window mapped or closed over it exposes the
# view and draws a frame more.
set_tests_properties("Model_window.a_large_move_is_drawn_a_turn_after_it_is_sent_with_the_events_due_between"
                     PROPERTIES RUN_SERIAL TRUE)
