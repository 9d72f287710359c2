; The link's fast loader: a KIM-1 program that takes blocks of memory in
; binary, one byte a character, and sends memory back the same way, each
; with a Fletcher sum the host compares with its own. It talks on the TTY
; line bit by bit itself (the monitor's GETCH clears bit 7), with the bit
; time the monitor measured at its reset: CNTL30 counts of 22 cycles and 84
; cycles more, as the monitor's own delay takes them. CNTH30 must be 0: 300
; baud and faster.
;
; Assembled for ORG (64tass -D ORG=$0100): small enough for the stack page
; below $01C0, under the monitor's own calls at its top. Besides its own
; cells it uses the monitor's tape checksum, input buffer, open cell and
; scratch cells $F6-$FD, which every command at the prompt changes anyway,
; and six bytes of stack below the stack pointer that G leaves (SPUSER).
;
; The dialogue, 8N2 both ways; the hardware echoes what the host sends, so
; each side sends only while the other is quiet:
;   board: once started it listens after the line has been idle about 22 ms.
;   host: a header of 6 bytes: op, two check bytes, the length negated
;         (1 to 256 bytes), the address high, low (stored backwards from
;         $FB down). The check bytes bring both sums of the Fletcher-16
;         over all six (modulo 256, from 5 and 5) to 0. A bad one: the
;         board skips what follows until the line has been idle for about
;         22 ms, and answers nothing.
;   Each block's sums start from 0 for the second, $FF for the first, so
;   that a run of zero bytes is no answer.
;   op with bits 7 and 6 set: a write. The data follow at once; each
;           byte is stored and read back, and the sums run on over what
;           memory holds; then the board sends the second sum, then the
;           first. A write cut short gets no answer.
;   op with bit 7 clear and bit 6 set: a read. The board sends the bytes,
;           then their sums.
;   DEL as a header's first byte: back to the monitor's prompt.
;   any other op (bit 6 clear): nothing.

SAD     = $1740         ; bit 7: the TTY line in
SBD     = $1742         ; bit 0: the TTY line out
CNTL30  = $17F2         ; the monitor's bit time: counts of its delay
START   = $1C4F         ; the monitor's command loop, with its prompt

ptr     = $F6           ; the cell read or written
count   = $F8           ; the length negated, counted up to 0
data    = $FA           ; the character on the line, bit by bit (the header's
                        ; check bytes are not kept)
op      = $FB
sum1    = $FC           ; the Fletcher sums
sum2    = $FD

DEL     = $7F

        * = ORG

; getbyte and putbyte leave X at 0: the cells are reached as (ptr,x).
begin   sei
        cld
skip    jsr getbyte     ; until the line is idle
        bcc skip
command ldy #5
        sty sum1
        sty sum2
header  jsr getbyte
        bcs command     ; idle as long as a skip waits: start again
        sta ptr,y
        jsr addsum
        lda op
        cmp #DEL        ; as the first byte: back to the prompt
        beq leave
        dey
        bpl header
        lda sum1
        ora sum2
        bne skip
        dec sum1        ; the block's sums from $FF, 0: zeros do not pass
        bit op          ; bit 6: a block; bit 7 as well: a write
        bvc command
block   bit op
        bpl send
        jsr getbyte
        bcs command     ; the rest did not come
        sta (ptr,x)
send    lda (ptr,x)     ; what memory holds
        jsr addsum
        bit op
        bmi next
        jsr putbyte
next    inc ptr
        bne step
        inc ptr+1
step    inc count
        bne block
        lda sum2
        jsr putbyte
        lda sum1
        jsr putbyte
        beq command
leave   jmp START

; The Fletcher sums on over A (kept).
addsum  pha
        clc
        adc sum1
        sta sum1
        clc
        adc sum2
        sta sum2
        pla
        rts

; Receives a character into A, C clear; C set when none came for about
; 22 ms. Y is kept.
getbyte lda #1
        sta data
gwait   bit SAD         ; 11 cycles a look
        bpl gedge
        dex
        bne gwait
        asl data        ; 8 times 256 looks
        bne gwait
        rts
gedge   jsr half        ; to before the middle of data bit 0
        lda #$7F        ; a mark, 0, that leaves after 8 bits
        sta data
gbit    jsr tick
        lda SAD         ; the line, read in the instruction's last cycle
        asl a
        ror data
        jsr wait12      ; a bit in all: tick and 26 cycles
        bcs gbit
        jsr tick        ; on into the stop bits: at 2400 and slower the
        lda data        ; work after a character ends within a low bit 7,
        rts             ; and the next look would take it for a start edge

; Sends A after two bit times of idle line, for the stop bits of what the
; host sent last: start bit, 8 data bits, a stop bit.
putbyte jsr tick
        sta data
        ldy #10
        clc             ; the start bit
pbit    jsr tick
        lda SBD
        and #$FE
        adc #0
        sta SBD
        sec             ; then the stop bit
        ror data
        dey             ; a bit in all: tick and 24 cycles
        bne pbit
        rts

; A bit time less 26 cycles: 56 cycles and 22 a count, as the monitor
; delays 84 cycles and 22 a count. Half of it: 28 cycles and 11 a count.
tick    jsr half
half    ldx CNTL30
        inx
wait11  nop
        nop
        nop
        dex
        bne wait11
wait12  rts
