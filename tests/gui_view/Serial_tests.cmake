# Tests that compare the X screen itself with what a view draws: a window of another test run at
# the same time could lie over theirs, so they run alone.
set_tests_properties("Model_window.a_new_window_is_drawn_once_at_the_size_it_keeps" PROPERTIES RUN_SERIAL TRUE)
