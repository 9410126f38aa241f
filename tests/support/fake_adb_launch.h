/* The stand-in adb's answers for timing how fast the user's apps start
 * (fake_adb_launch.c). */
#ifndef FAKE_ADB_LAUNCH_H
#define FAKE_ADB_LAUNCH_H

/* Answers "shell -n CMD..." when CMD is one of the timing's and sets
 * `status`; 0 for any other call. `compiled`: a compile has run on the
 * phone, so its apps start faster. */
int AnswerAppStarts(int argc, char** argv, int compiled, int* status);

#endif
