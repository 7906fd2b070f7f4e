# A stand-in of the faster-whisper package for the dictation tests: it checks the parameters the program's
# script passes and "recognises" the sample count of the audio it was given, marking silence as no speech.
import os

import numpy as np


class Segment:
    def __init__(self, text, no_speech_prob):
        self.text = text
        self.no_speech_prob = no_speech_prob


class WhisperModel:
    def __init__(self, path, device, compute_type, cpu_threads, local_files_only):
        assert (device, compute_type, cpu_threads, local_files_only) == ('cpu', 'int8', 3, True)
        assert os.path.isfile(os.path.join(path, 'model.bin'))
        for name, value in (('HF_HUB_OFFLINE', '1'), ('HF_HUB_DISABLE_TELEMETRY', '1'),
                            ('TRANSFORMERS_OFFLINE', '1'), ('OMP_NUM_THREADS', '3')):
            assert os.environ.get(name) == value, name

    def transcribe(self, audio, language, beam_size, condition_on_previous_text, temperature, word_timestamps):
        assert (beam_size, condition_on_previous_text, temperature, word_timestamps) == (4, False, 0.0, False)
        assert audio.dtype == np.float32
        if os.environ.get('ORTVAL_TEST_WHISPER_HANG') == '1':
            import time
            time.sleep(3600)
        loud = len(audio) > 0 and float(np.abs(audio).max()) > 0.05
        p = 0.1 if loud else 0.9
        return iter([Segment('  %s: %d Proben ' % (language, len(audio)), p), Segment(' Ende  ', p)]), None
