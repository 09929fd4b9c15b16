// SDL's browser audio calls these helpers from its inline JavaScript, which cannot say what it
// needs; the page's one call of lootrun_sdl_audio_needs() links them in.
mergeInto(LibraryManager.library, {
  lootrun_sdl_audio_needs__deps: ['$autoResumeAudioContext', '$dynCall'],
  lootrun_sdl_audio_needs: function() {},
});
