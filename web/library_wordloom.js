// What the web presenter (src/presenters/web/web_host.cpp) asks of the page. The page's
// script (page.js) sets Module.wordloomPage before the program starts.
mergeInto(LibraryManager.library, {
  wordloom_present: function (pixels, width, height, background) {
    Module.wordloomPage.present(HEAPU8.subarray(pixels, pixels + width * height), width, height, background);
  },

  wordloom_next_key_event: function (keyPtr, keySize, codePtr, codeSize) {
    var event = Module.wordloomPage.nextKeyEvent();
    if (!event) return 0;
    stringToUTF8(event.key || '', keyPtr, keySize);
    stringToUTF8(event.code || '', codePtr, codeSize);
    return event.kind | (event.modifiers << 4);
  },

  wordloom_wait_for_input: function (milliseconds) {
    return Asyncify.handleSleep(function (wakeUp) {
      Module.wordloomPage.waitForInput(wakeUp, milliseconds);
    });
  },

  wordloom_next_request: function (kindPtr, kindSize, namePtr, nameSize, textPtr, textSize) {
    var request = Module.wordloomPage.nextRequest();
    if (!request) return 0;
    stringToUTF8(request.kind, kindPtr, kindSize);
    stringToUTF8(request.name, namePtr, nameSize);
    stringToUTF8(request.text, textPtr, textSize);
    return 1;
  },

  wordloom_request_done: function (answer) {
    Module.wordloomPage.requestDone(UTF8ToString(answer));
  },

  wordloom_bell: function () {
    Module.wordloomPage.bell();
  },

  wordloom_board_view: function (text) {
    Module.wordloomPage.boardView(UTF8ToString(text));
  },

  wordloom_program_ended: function (status) {
    Module.wordloomPage.programEnded(status);
  },
});
