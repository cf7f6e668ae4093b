-- branch number already used
-- expect: query
select id from ChainSet where id='02'
GO
-- add a branch
-- expect: exec
insert into ChainSet(id,Chain_Name,Chain_TEL,Chain_Address) values('02','城东分店','0571-88886666','杭州市上城区解放路8号')
GO
-- edit a branch with a quoted address
-- expect: exec
update ChainSet set Chain_Name='城西分店',Chain_TEL='0571-88887777',Chain_Address='St. Mary''s Road 3号' where id='02'
GO
